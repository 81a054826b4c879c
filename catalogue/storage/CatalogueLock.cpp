#include "catalogue/storage/CatalogueLock.h"

#include "catalogue/DirectoryScan.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/files/FileOperations.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// How long a writer waits before it says whom it waits for, and between askings after that.
constexpr auto kPatience = std::chrono::seconds(3);
constexpr auto kLongestPause = std::chrono::milliseconds(50);

using Key = std::pair<unsigned long long, unsigned long long>; // device, inode

struct HeldLock {
    int fd = -1;
    bool named = false; // the holder's name was written
    std::thread::id owner;
    int count = 0;
};

// The locks this process holds. An open-file-description lock belongs to the open file, as a
// flock does, so a second descriptor of the same file in this process would wait for the first
// forever: a holder's thread takes the lock again through its entry here instead.
std::mutex g_mutex;
std::map<Key, HeldLock> g_held;
CatalogueLock::WaitHandler g_waitHandler;
std::optional<std::chrono::seconds> g_waitLimit;

bool AskWhetherToWait(const std::string& directory, const CatalogueLock::Holder& holder, int) {
    return ShowPrompt(Fill(Tr("The catalogue in %1 is being changed by %2.\n\nWait until it is "
                              "done?"),
                           directory, holder.Describe()),
                      PromptButtons::YesNo) == PromptAnswer::Yes;
}

bool KeepWaiting(const std::string& directory, const CatalogueLock::Holder& holder, int times) {
    CatalogueLock::WaitHandler handler;
    {
        const std::lock_guard guard(g_mutex);
        handler = g_waitHandler;
    }
    return handler ? handler(directory, holder, times) : AskWhetherToWait(directory, holder, times);
}

// Written only into a file of one name: a lock file planted as a hard link to a file elsewhere
// must not have that file overwritten by a writer running as root.
bool WriteHolder(int fd, const struct stat& info) {
    if (info.st_nlink != 1)
        return false;
    const std::string text =
        std::to_string(::getpid()) + " " + std::string(program_invocation_short_name) + "\n";
    if (::ftruncate(fd, 0) != 0)
        return false;
    // The name is a courtesy to those who wait: a lock whose name could not be written holds
    // as well.
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    return true;
}

// Whoever may write in the folder may write the catalogue, and so must be able to take its
// lock: a new lock file is writable by the folder's group or by all as the folder is, whatever
// the umask of the program that made it first. Not in a sticky folder, where only a file's
// owner may replace it.
void ShareLikeTheFolder(int fd, const std::string& directory) {
    struct stat folder {};
    if (::stat(directory.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) == 0 &&
        (folder.st_mode & 022) != 0) [[maybe_unused]]
        const int shared = ::fchmod(fd, 0644 | (folder.st_mode & 022));
}

// Tells the user why the catalogue cannot be locked; the change that wanted the lock then stops.
void SayCannotLock(const std::string& path, const std::string& reason) {
    ShowPrompt(Fill(Tr("Could not lock the catalogue: %1"), path) + "\n\n" + reason);
}

constexpr const char* kNoLockFile = N_(
    "The lock file is no file of its own (a link, a pipe or a folder). Remove it, and try again.");

} // namespace

std::string CatalogueLock::Holder::Describe() const {
    if (pid <= 0)
        return Tr("another program");
    return Fill(Tr("%1 (process %2)"), program.empty() ? std::string(Tr("a program")) : program,
                std::to_string(pid));
}

void CatalogueLock::SetWaitHandler(WaitHandler handler) {
    const std::lock_guard guard(g_mutex);
    g_waitHandler = std::move(handler);
}

void CatalogueLock::SetWaitLimit(std::optional<std::chrono::seconds> limit) {
    const std::lock_guard guard(g_mutex);
    g_waitLimit = limit;
}

std::optional<std::chrono::seconds> CatalogueLock::GetWaitLimit() {
    const std::lock_guard guard(g_mutex);
    return g_waitLimit;
}

std::string CatalogueLock::PathFor(const std::string& directory) {
    return JoinPath(directory.empty() ? "." : TrimDirectory(directory), kLockFileName);
}

CatalogueLock::Holder CatalogueLock::ReadHolder(const std::string& directory) {
    Holder holder;
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(PathFor(directory), bytes, 4096) != 0)
        return holder;
    const std::string text(bytes.begin(), bytes.end());
    const auto space = text.find(' ');
    if (space == std::string::npos)
        return holder;
    if (std::from_chars(text.data(), text.data() + space, holder.pid).ptr != text.data() + space)
        return {};
    holder.program = text.substr(space + 1);
    while (!holder.program.empty() &&
           (holder.program.back() == '\n' || holder.program.back() == '\r'))
        holder.program.pop_back();
    return holder;
}

CatalogueLock CatalogueLock::Acquire(const std::string& directory) {
    CatalogueLock lock;
    const std::string path = PathFor(directory);
    const std::string shown = directory.empty() ? std::string(".") : TrimDirectory(directory);
    const auto started = Clock::now();
    const std::optional<std::chrono::seconds> limit = GetWaitLimit();
    auto askAt = started + kPatience;
    int asked = 0;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        // Never through a link, and never waiting on a pipe someone named so.
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kFlags, 0666);
        const bool existed = fd < 0 && errno == EEXIST;
        if (fd >= 0)
            ShareLikeTheFolder(fd, shown);
        else if (existed)
            fd = ::open(path.c_str(), O_RDWR | kFlags);
        if (fd < 0) {
            const int code = errno;
            // Removed between the two opens: made anew on the next round.
            if (existed && code == ENOENT)
                continue;
            const bool planted = code == ELOOP || code == EISDIR;
            // A folder this process may not write in (or that is gone): nothing it would change
            // there can be written either, and each write says why on its own.
            if (!planted && ::access(shown.c_str(), W_OK) != 0)
                return lock;
            std::string reason;
            if (planted)
                reason = Tr(kNoLockFile);
            else
                AppendFileErrorText(reason, code);
            SayCannotLock(path, reason);
            lock.m_bGaveUp = true;
            return lock;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            SayCannotLock(path, Tr(kNoLockFile));
            lock.m_bGaveUp = true;
            return lock;
        }
        const Key key{info.st_dev, info.st_ino};
        bool heldHere = false;
        {
            const std::lock_guard guard(g_mutex);
            const auto found = g_held.find(key);
            if (found != g_held.end() && found->second.owner == std::this_thread::get_id()) {
                ++found->second.count;
                ::close(fd);
                lock.m_bHeld = true;
                lock.m_device = key.first;
                lock.m_inode = key.second;
                return lock;
            }
            heldHere = found != g_held.end();
            // LockForWriting: a user who may only read the lock file cannot hold every writer up,
            // as a flock on a read-only descriptor did.
            const int refused = heldHere ? EAGAIN : LockForWriting(fd);
            if (refused == 0) {
                // A lock file removed and made anew while this one waited is no longer the one
                // the others lock: lock the file the name now gives.
                struct stat named {};
                if (::stat(path.c_str(), &named) == 0 && named.st_dev == info.st_dev &&
                    named.st_ino == info.st_ino) {
                    const bool named = WriteHolder(fd, info);
                    g_held.emplace(key, HeldLock{fd, named, std::this_thread::get_id(), 1});
                    lock.m_bHeld = true;
                    lock.m_device = key.first;
                    lock.m_inode = key.second;
                    return lock;
                }
            } else if (refused != EAGAIN && refused != EACCES && refused != EINTR) {
                // A file system without locks (ENOLCK): no writer there is safe from another.
                ::close(fd);
                std::string reason;
                AppendFileErrorText(reason, refused);
                SayCannotLock(path, reason);
                lock.m_bGaveUp = true;
                return lock;
            }
        }
        ::close(fd);
        const auto now = Clock::now();
        if (limit && now - started >= *limit) {
            const Holder holder = heldHere ? Holder{::getpid(), program_invocation_short_name}
                                           : ReadHolder(directory);
            ShowPrompt(Fill(TrN("The catalogue in %1 is still being changed by %2 after %3 second. "
                                "Nothing was changed.",
                                "The catalogue in %1 is still being changed by %2 after %3 "
                                "seconds. Nothing was changed.",
                                static_cast<unsigned long>(limit->count())),
                            shown, holder.Describe(), std::to_string(limit->count())));
            lock.m_bGaveUp = true;
            return lock;
        }
        if (now >= askAt) {
            const Holder holder = heldHere ? Holder{::getpid(), program_invocation_short_name}
                                           : ReadHolder(directory);
            if (!KeepWaiting(shown, holder, ++asked)) {
                lock.m_bGaveUp = true;
                return lock;
            }
            askAt = Clock::now() + kPatience;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestPause);
    }
}

CatalogueLock::CatalogueLock(CatalogueLock&& other) noexcept
    : m_bHeld(std::exchange(other.m_bHeld, false)), m_bGaveUp(other.m_bGaveUp),
      m_device(other.m_device), m_inode(other.m_inode) {}

CatalogueLock& CatalogueLock::operator=(CatalogueLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_bHeld = std::exchange(other.m_bHeld, false);
        m_bGaveUp = other.m_bGaveUp;
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

CatalogueLock::~CatalogueLock() {
    Release();
}

void CatalogueLock::Release() {
    if (!m_bHeld)
        return;
    m_bHeld = false;
    const std::lock_guard guard(g_mutex);
    const auto found = g_held.find({m_device, m_inode});
    if (found == g_held.end() || --found->second.count > 0)
        return;
    // At rest the file names nobody, so a directory Vel only looked at keeps its bytes. Closing
    // the last descriptor lets go of the flock.
    if (found->second.named) [[maybe_unused]]
        const int cleared = ::ftruncate(found->second.fd, 0);
    ::close(found->second.fd);
    g_held.erase(found);
}
