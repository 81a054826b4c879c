/*
 * Updates every folder with pictures below a root by running one velcat child process for each,
 * several at a time. Run collects the folders, shares the cores out among the children, and then
 * loops: it starts workers up to the limit, polls their stderr pipes, and settles each child whose
 * pipe has ended. A child's messages are held in its Worker and printed together at its end, so
 * the output of different folders does not mix; only waiting notes go out early. Thumbnails are
 * counted by listing the folder before and after the child runs.
 */
#include "cli/FolderUpdates.h"

#include "catalogue/DirectoryScan.h"
#include "catalogue/search/FolderTree.h"
#include "catalogue/storage/CatalogueLock.h"
#include "catalogue/storage/CatalogueOpener.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "cli/Command.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"
#include "pictures/thumbnails/ThumbnailPlace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// What a thumbnail folder holds: each file's identity. AtomicFile gives every file it writes a
// new inode, so comparing before and after counts the thumbnails an update made.
using ThumbnailFiles = std::map<std::string, std::pair<ino_t, std::int64_t>>;

ThumbnailFiles ListThumbnails(const std::string& folder) {
    ThumbnailFiles files;
    // Where the folder's own update keeps them: beside the pictures, or in the user's cache.
    const std::string root = ThumbnailPlace::Decide(folder);
    for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
        const std::string directory = JoinPath(root, kind);
        struct Closer {
            void operator()(DIR* handle) const { ::closedir(handle); }
        };
        std::unique_ptr<DIR, Closer> handle(::opendir(directory.c_str()));
        // A kind without a folder yet adds nothing, so after a first update each file in it counts
        // as made.
        if (!handle)
            continue;
        while (const dirent* entry = ::readdir(handle.get())) {
            struct stat info {};
            const std::string path = JoinPath(directory, entry->d_name);
            // The dot test also drops "." and "..", and lstat with S_ISREG leaves out links and
            // subfolders.
            if (entry->d_name[0] != '.' && ::lstat(path.c_str(), &info) == 0 &&
                S_ISREG(info.st_mode))
                files[path] = {info.st_ino, static_cast<std::int64_t>(info.st_mtime)};
        }
    }
    return files;
}

// Counts new and replaced files: if before holds a and b, and after holds a unchanged, b with
// another inode and a new c, the result is 2. Files that vanished are not counted.
int CountMade(const ThumbnailFiles& before, const ThumbnailFiles& after) {
    int made = 0;
    for (const auto& [path, identity] : after) {
        const auto old = before.find(path);
        if (old == before.end() || old->second != identity)
            ++made;
    }
    return made;
}

// One folder's update in progress. An output of -1 marks a worker that has finished, which is how
// Run knows which ones to erase; Run closes the descriptor itself, as the struct has no destructor
// to do it.
struct Worker {
    std::string folder;
    pid_t pid = -1;
    int output = -1; // the child's stderr
    std::string messages;
    ThumbnailFiles before;
    int pictures = 0;
};

bool Start(Worker& worker, int jobs) {
    int pipeEnds[2];
    // Close-on-exec keeps this pipe out of the other children. One that inherited the write end
    // would hold back the end of file until it ended as well. The copy made on the child's stderr
    // does not carry the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    std::vector<std::string> argv = {"velcat", "--jobs", std::to_string(jobs)};
    if (const std::optional<std::chrono::seconds> wait = CatalogueLock::GetWaitLimit())
        argv.insert(argv.end(), {"--wait", std::to_string(wait->count())});
    // The "--" keeps the folder from being read as an option, and without -r the child updates
    // just this one folder.
    argv.insert(argv.end(), {"update", "--", worker.folder});
    // The pointers lead into the strings of argv, which must not change from here until the spawn
    // has returned.
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    // /proc/self/exe starts the very program that is running, whatever PATH says, and environ
    // hands on the environment, the language settings among it.
    const int spawned =
        ::posix_spawn(&worker.pid, "/proc/self/exe", &actions, nullptr, pointers.data(), environ);
    // The parent closes its own write end below for a reason: while that stayed open, reading
    // would never reach the end of file, even with the child gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return false;
    }
    worker.output = pipeEnds[0];
    return true;
}

// The "velcat: " prefix each message of the child already carries stays; the folder is named in
// them where it matters.
void Drain(Worker& worker) {
    char buffer[4096];
    // Reads until end of file or an error, and blocks in between, so it suits only a child that is
    // done writing.
    for (;;) {
        const ssize_t got = ::read(worker.output, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        worker.messages.append(buffer, static_cast<std::size_t>(got));
    }
}

// A folder that waits for another writer says so as it starts to wait, as velcat update of that
// one folder would: its other messages wait for its end.
void PassOnWaitingNotes(Worker& worker, bool terminal) {
    std::string& messages = worker.messages;
    // The text before the first placeholder, "velcat: waiting for " in English, marks a note.
    const std::string noteStart = WaitingNoteStart();
    for (std::size_t start = 0;;) {
        const std::size_t note = messages.find(noteStart, start);
        if (note == std::string::npos)
            return;
        const std::size_t end = messages.find('\n', note);
        // The rest of the line has not arrived yet; it stays in messages and is found again after
        // the next read.
        if (end == std::string::npos)
            return;
        // The text counts only at the start of a line; inside another message it is skipped along
        // with that line.
        if (note != 0 && messages[note - 1] != '\n') {
            start = end + 1;
            continue;
        }
        if (terminal)
            std::fputc('\n', stderr);
        std::fwrite(messages.data() + note, 1, end + 1 - note, stderr);
        // Erased so that it is not printed again with the rest at the child's end. The following
        // text moves up to note, so the search goes on from there.
        messages.erase(note, end + 1 - note);
        start = note;
    }
}

} // namespace

int FolderUpdates::Run(const std::string& root) {
    const std::optional<std::string> resolved = CatalogueOpener::ResolveDirectory(root);
    if (!resolved) {
        ShowPrompt(CatalogueOpener::UnresolvedFolderMessage(root));
        return kExitFailed;
    }
    std::deque<std::string> folders;
    int failures = 0;
    // The walk finishes before any child starts, because the number of folders decides how the
    // cores are shared. A folder that cannot be read counts as a failure, but the others are still
    // updated.
    FolderTree::Walk(
        *resolved,
        [&](const std::string& folder) {
            if (FolderTree::HoldsPictures(folder))
                folders.push_back(folder);
        },
        [&](const std::string& folder, int error) {
            ShowPrompt(Fill(Tr("Could not read the folder %1: %2"), folder, std::strerror(error)));
            ++failures;
        });

    const int total = static_cast<int>(folders.size());
    // With 8 cores, 3 folders get (8 + 2) / 3 = 3 jobs each and all 3 run at once; 40 folders get
    // 1 job each, 16 at a time. With no folders, max(1, total) avoids a division by zero.
    const int cores = ThumbnailScheduler::GetJobs();
    // Small folders keep one core each busy; a few large ones share the cores between them.
    const int jobsEach = std::max(1, (cores + total - 1) / std::max(1, total));
    // Twice as many folders at once as the cores could take: while one velcat starts, reads its
    // catalogue or flushes its files to disk, another's pictures keep the core busy (with one a
    // core, 40 folders of 10 camera JPEGs took 1.1 to 1.2 times as long as one folder of 400).
    const int running = std::max(1, std::min(2 * cores / jobsEach, total));
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    std::vector<Worker> workers;
    int done = 0;
    int pictures = 0;
    int thumbnails = 0;
    // The carriage return lets each report overwrite the last. The line has no newline of its own,
    // so other output on a terminal begins with one.
    auto progress = [&] {
        if (terminal) {
            std::fputc('\r', stderr);
            std::fprintf(stderr, Tr("velcat: %d of %d folders, %d pictures"), done, total,
                         pictures);
            std::fflush(stderr);
        }
    };
    while (!folders.empty() || !workers.empty()) {
        while (!folders.empty() && static_cast<int>(workers.size()) < running) {
            Worker worker;
            worker.folder = std::move(folders.front());
            folders.pop_front();
            // This has to be listed before the child starts, or thumbnails it had already made
            // would pass for old ones.
            worker.before = ListThumbnails(worker.folder);
            worker.pictures =
                static_cast<int>(DirectoryScan::FindPictureFiles(worker.folder).size());
            if (!Start(worker, jobsEach)) {
                ShowPrompt(Fill(Tr("Could not start the update of %1"), worker.folder));
                // A child that never started counts as done and as failed, so the progress still
                // reaches the total.
                ++failures;
                ++done;
                continue;
            }
            workers.push_back(std::move(worker));
        }
        // When no start succeeded nothing is left to wait for, and a poll without descriptors or a
        // time limit would not return.
        if (workers.empty())
            break;
        std::vector<pollfd> waiting;
        for (const Worker& worker : workers)
            waiting.push_back({worker.output, POLLIN, 0});
        if (::poll(waiting.data(), waiting.size(), -1) < 0 && errno != EINTR)
            break;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            // A closed pipe shows up here as well, as a hang-up; the read below then returns 0.
            if (waiting[i].revents == 0)
                continue;
            Worker& worker = workers[i];
            char buffer[4096];
            // One read for each wake-up: the pipe blocks, so a second read could get stuck on a
            // quiet child while others have output ready.
            const ssize_t got = ::read(worker.output, buffer, sizeof buffer);
            if (got > 0) {
                worker.messages.append(buffer, static_cast<std::size_t>(got));
                PassOnWaitingNotes(worker, terminal);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            Drain(worker);
            ::close(worker.output);
            worker.output = -1;
            int status = 0;
            // Collects the exit status, so no zombie process stays behind; a wait broken off by a
            // signal is repeated.
            while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (terminal && !worker.messages.empty())
                std::fputc('\n', stderr);
            std::fwrite(worker.messages.data(), 1, worker.messages.size(), stderr);
            // A non-zero exit and a death by signal each count as one failure. Only the signal
            // gets a line here, since a child killed that way could not report it.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != kExitOk) {
                ++failures;
                if (WIFSIGNALED(status))
                    std::fprintf(stderr, Tr("velcat: the update of %s ended with signal %d\n"),
                                 worker.folder.c_str(), WTERMSIG(status));
            }
            ++done;
            pictures += worker.pictures;
            thumbnails += CountMade(worker.before, ListThumbnails(worker.folder));
        }
        // Finished workers are removed only after the loop, because waiting[i] and workers[i] must
        // keep matching while it runs.
        std::erase_if(workers, [](const Worker& worker) { return worker.output < 0; });
        progress();
    }
    if (terminal)
        std::fputc('\n', stderr);
    // The plural form follows the number of failures, and total includes the folders that failed.
    std::fprintf(stderr,
                 TrN("velcat: %d folders, %d pictures, %d thumbnails made, %d failure\n",
                     "velcat: %d folders, %d pictures, %d thumbnails made, %d failures\n",
                     static_cast<unsigned long>(failures)),
                 total, pictures, thumbnails, failures);
    return failures == 0 ? kExitOk : kExitFailed;
}
