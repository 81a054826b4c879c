// The catalogue lock: one holder at a time across processes, taken again by its own thread,
// named in its file while held and empty at rest, let go when its holder dies, waited for with
// a word about who holds it and for a bounded time, held only by whoever may write the lock
// file, and never taken through a link or a pipe, nor left out for one.
#include "catalogue/storage/CatalogueLock.h"
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "framework/Failures.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Whether a descriptor of this process other than the lock's own could lock the file now, as
// another program would try.
bool IsFree(const std::string& dir) {
    const int fd = ::open(CatalogueLock::PathFor(dir).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool free = ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
    ::close(fd);
    return free;
}

// Waits until the lock file names a process other than this one; its pid, or 0 after ten
// seconds.
long WaitForOtherHolder(const std::string& dir) {
    for (int i = 0; i < 1000; ++i) {
        const long pid = CatalogueLock::ReadHolder(dir).pid;
        if (pid != 0 && pid != ::getpid())
            return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// A child process that takes the lock and keeps it for the time given.
ChildProcess::Result HoldInChild(const std::string& dir, std::chrono::milliseconds hold,
                                 std::optional<std::chrono::microseconds> killAfter = {}) {
    ChildProcess::Limits limits;
    limits.killAfter = killAfter;
    return ChildProcess::RunFunction(
        [&] {
            const CatalogueLock lock = CatalogueLock::Acquire(dir);
            if (!lock.IsHeld())
                return 3;
            std::this_thread::sleep_for(hold);
            return 0;
        },
        limits);
}

TEST(CatalogueLock, IsNamedWhileHeldTakenAgainByItsThreadAndEmptyAtRest) {
    TempDir dir;
    {
        CatalogueLock outer = CatalogueLock::Acquire(dir.Path());
        ASSERT_TRUE(outer.IsHeld());
        const CatalogueLock::Holder holder = CatalogueLock::ReadHolder(dir.Path());
        EXPECT_EQ(holder.pid, ::getpid());
        EXPECT_EQ(holder.program, "vel_core_tests");
        EXPECT_EQ(holder.Describe(), "vel_core_tests (process " + std::to_string(::getpid()) + ")");
        EXPECT_FALSE(IsFree(dir.Path()));
        {
            const CatalogueLock inner = CatalogueLock::Acquire(dir.Path() + "/");
            EXPECT_TRUE(inner.IsHeld());
        }
        EXPECT_FALSE(IsFree(dir.Path())) << "the inner hold let go of the outer one";
        outer.Release();
        EXPECT_TRUE(IsFree(dir.Path()));
    }
    EXPECT_EQ(fixtures::ReadText(dir.File(CatalogueLock::kLockFileName)), "");
    EXPECT_EQ(CatalogueLock::ReadHolder(dir.Path()).Describe(), "another program");
}

TEST(CatalogueLock, AHolderThatIsKilledLetsGo) {
    TempDir dir;
    std::thread holder(
        [&] { HoldInChild(dir.Path(), std::chrono::minutes(5), std::chrono::milliseconds(500)); });
    const long pid = WaitForOtherHolder(dir.Path());
    holder.join();
    ASSERT_NE(pid, 0) << "the child never held the lock";
    // The killed holder's name is still in the file; the lock decides, not the file.
    EXPECT_EQ(CatalogueLock::ReadHolder(dir.Path()).pid, pid);
    const auto started = std::chrono::steady_clock::now();
    const CatalogueLock lock = CatalogueLock::Acquire(dir.Path());
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

// velcat waits as long as the holder takes, says once whom it waits for, and then does its work.
TEST(CatalogueLock, VelcatWaitsAndSaysForWhom) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 32);
    ChildProcess::Result described;
    {
        CatalogueLock lock = CatalogueLock::Acquire(dir.Path());
        ASSERT_TRUE(lock.IsHeld());
        std::thread velcat([&] { described = RunVelcat({"describe", dir.Path(), "a", "words"}); });
        std::this_thread::sleep_for(std::chrono::milliseconds(4500));
        EXPECT_FALSE(fs::exists(dir.File("pictures.xml"))) << "velcat did not wait";
        lock.Release();
        velcat.join();
    }
    EXPECT_TRUE(described.Succeeded()) << described.Describe();
    const std::string waiting = "velcat: waiting for vel_core_tests (process " +
                                std::to_string(::getpid()) +
                                "), which is changing the catalogue in " + dir.Path() + "\n";
    const auto said = described.output.find(waiting);
    EXPECT_NE(said, std::string::npos) << described.output;
    EXPECT_EQ(described.output.find(waiting, said + 1), std::string::npos) << "said twice";
    EXPECT_NE(fixtures::ReadText(dir.File("pictures.xml")).find("<Description>words<"),
              std::string::npos);
}

// A document asks whether to wait; No gives the save up and keeps every change for later.
TEST(CatalogueLock, ADocumentThatGivesUpWaitingKeepsItsChanges) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 32);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    const std::string before = fixtures::ReadText(dir.File("pictures.xml"));
    RecordingPrompt prompt;
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    document.OnOpenDocument(dir.File("pictures.xml"));
    document.FindPicture("a")->SetDescription("words");
    document.SetModifiedFlag(true);

    std::thread holder([&] { HoldInChild(dir.Path(), std::chrono::seconds(6)); });
    const long pid = WaitForOtherHolder(dir.Path());
    ASSERT_NE(pid, 0) << "the child never held the lock";
    prompt.QueueAnswer(PromptAnswer::No);
    const bool saved = document.DoSave(document.GetPathName());
    holder.join();

    EXPECT_FALSE(saved);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.FindPicture("a")->GetDescription(), "words");
    EXPECT_EQ(fixtures::ReadText(dir.File("pictures.xml")), before);
    ASSERT_EQ(prompt.GetShown().size(), 1u);
    EXPECT_EQ(prompt.GetShown()[0].text, "The catalogue in " + dir.Path() +
                                             " is being changed by vel_core_tests (process " +
                                             std::to_string(pid) + ").\n\nWait until it is done?");
    EXPECT_EQ(prompt.GetShown()[0].buttons, PromptButtons::YesNo);
}

// Records each message with whether another program could have taken the lock while it was on
// the screen.
class LockWatchingPrompt : public IPrompt {
public:
    explicit LockWatchingPrompt(std::string dir) : m_dir(std::move(dir)) { SetPrompt(this); }
    ~LockWatchingPrompt() override { SetPrompt(nullptr); }

    PromptAnswer Show(const std::string& text, PromptButtons buttons) override {
        shown.push_back({text, IsFree(m_dir)});
        return DefaultPromptAnswer(buttons);
    }

    std::vector<std::pair<std::string, bool>> shown;

private:
    std::string m_dir;
};

struct RefusedChange {
    const char* name;
    // Makes the change fail and tries it in the document; false when it failed.
    std::function<bool(CVelDoc& document, const std::string& dir)> attempt;
    std::string message; // DIR stands for the catalogue directory
};

const RefusedChange kRefusedChanges[] = {
    {"TurnOfAReadOnlyPicture",
     [](CVelDoc& document, const std::string& dir) {
         fixtures::MakeReadOnly(dir + "/a.jpg");
         return document.TransformPicture(document.FindPicture("a"), Transformation::Rotate90);
     },
     "Could not rotate file: DIR/a.jpg\n\nFile is read-only."},
    // The catalogue is saved with the words under both names before the move is refused.
    {"RenameOntoAnotherPicture",
     [](CVelDoc& document, const std::string&) {
         Failures failures;
         const bool renamed = document.RenamePicture(document.FindPicture("a"), "b", failures);
         ShowFailures(failures);
         return renamed;
     },
     "Could not rename file 'DIR/a.jpg' to 'DIR/b.jpg'\n\nFile exists already."},
    {"SaveOverAReadOnlyCatalogue",
     [](CVelDoc& document, const std::string& dir) {
         fixtures::MakeReadOnly(dir + "/pictures.xml");
         document.FindPicture("a")->SetDescription("words");
         document.SetModifiedFlag(true);
         return document.DoSave(document.GetPathName());
     },
     "Could not save file: DIR/pictures.xml\n\nFile is read-only."},
};

class RefusedChanges : public testing::TestWithParam<RefusedChange> {};

// A message box can stay open for hours: what the interface says of a failed turn, rename or
// save is shown with the lock let go, or every velcat would wait for the user to close it.
TEST_P(RefusedChanges, AreToldWithTheLockLetGo) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 32);
    fixtures::WriteJpeg(dir.File("b.jpg"), 32, 32);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "a", "old words"}).Succeeded());
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    document.OnOpenDocument(dir.File("pictures.xml"));
    LockWatchingPrompt prompt(dir.Path());

    EXPECT_FALSE(GetParam().attempt(document, dir.Path()));
    std::string message = GetParam().message;
    message.replace(message.find("DIR"), 3, dir.Path());
    if (const auto second = message.find("DIR"); second != std::string::npos)
        message.replace(second, 3, dir.Path());
    EXPECT_EQ(prompt.shown, (std::vector<std::pair<std::string, bool>>{{message, true}}));
    EXPECT_TRUE(fixtures::Exists(dir.File("a.jpg")));
    EXPECT_NE(fixtures::ReadText(dir.File("pictures.xml")).find("old words"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Interface, RefusedChanges, testing::ValuesIn(kRefusedChanges), RowName);

struct PlantedLockFile {
    const char* name;
    // A hard link is a regular file: it locks, but nothing is written into it.
    bool locks;
    std::function<void(const std::string& lockPath, const std::string& elsewhere)> plant;
};

void PrintTo(const PlantedLockFile& planted, std::ostream* out) {
    *out << planted.name;
}

class PlantedLockFiles : public testing::TestWithParam<PlantedLockFile> {};

// A lock file that is no regular file of its own is neither written through nor waited on, nor
// passed over: the change stops with a message, as three writers at once would otherwise lose
// each other's words. A hard link locks, with nothing written into it.
TEST_P(PlantedLockFiles, AreNeitherWrittenThroughNorWaitedOnNorPassedOver) {
    TempDir dir;
    TempDir other;
    const std::string elsewhere = other.File("precious");
    fixtures::WriteFile(elsewhere, std::string("precious bytes"));
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 32);
    const std::string lockPath = CatalogueLock::PathFor(dir.Path());
    GetParam().plant(lockPath, elsewhere);
    const std::string refusal = "Could not lock the catalogue: " + lockPath +
                                "\n\nThe lock file is no file of its own (a link, a pipe or a "
                                "folder). Remove it, and try again.";

    {
        RecordingPrompt prompt;
        const CatalogueLock lock = CatalogueLock::Acquire(dir.Path());
        EXPECT_EQ(lock.IsHeld(), GetParam().locks);
        EXPECT_EQ(lock.GaveUp(), !GetParam().locks);
        EXPECT_EQ(prompt.GetShown().size(), GetParam().locks ? 0u : 1u);
        if (!GetParam().locks && !prompt.GetShown().empty()) {
            EXPECT_EQ(prompt.GetShown()[0].text, refusal);
        }
        EXPECT_EQ(fixtures::ReadText(elsewhere), "precious bytes");
    }
    ChildProcess::Limits limits;
    limits.killAfter = std::chrono::seconds(60);
    const auto described = RunVelcat({"describe", dir.Path(), "a", "words"}, limits);
    EXPECT_EQ(described.Succeeded(), GetParam().locks) << described.Describe();
    EXPECT_EQ(fixtures::Exists(dir.File("pictures.xml")), GetParam().locks);
    if (!GetParam().locks) {
        EXPECT_EQ(described.output, "velcat: " + refusal + "\n");
    }
    EXPECT_EQ(fixtures::ReadText(elsewhere), "precious bytes");
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, PlantedLockFiles,
    testing::Values(PlantedLockFile{"LinkToAFileElsewhere", false,
                                    [](const std::string& lockPath, const std::string& elsewhere) {
                                        fs::create_symlink(elsewhere, lockPath);
                                    }},
                    PlantedLockFile{"Pipe", false,
                                    [](const std::string& lockPath, const std::string&) {
                                        ASSERT_EQ(::mkfifo(lockPath.c_str(), 0666), 0);
                                    }},
                    PlantedLockFile{"Directory", false,
                                    [](const std::string& lockPath, const std::string&) {
                                        fs::create_directory(lockPath);
                                    }},
                    PlantedLockFile{"HardLinkToAFileElsewhere", true,
                                    [](const std::string& lockPath, const std::string& elsewhere) {
                                        fs::create_hard_link(elsewhere, lockPath);
                                    }}),
    [](const testing::TestParamInfo<PlantedLockFile>& info) { return info.param.name; });

// Whoever may write in the folder may take the lock: a lock file made in a folder its group may
// write is writable by the group, whatever the umask; in a sticky folder it is not.
TEST(CatalogueLock, ALockFileMadeInASharedFolderIsSharedLikeIt) {
    TempDir dir;
    const mode_t previous = ::umask(022);
    for (const auto& [folderMode, lockMode] :
         {std::pair<mode_t, mode_t>{0755, 0644}, {0775, 0664}, {01777, 0644}}) {
        const std::string folder = dir.File("mode" + std::to_string(folderMode));
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), folderMode), 0);
        const CatalogueLock lock = CatalogueLock::Acquire(folder);
        EXPECT_TRUE(lock.IsHeld());
        struct stat info {};
        ASSERT_EQ(::stat(CatalogueLock::PathFor(folder).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, lockMode) << std::oct << folderMode;
    }
    ::umask(previous);
}

// velcat waits for another writer no longer than --wait says (60 seconds unless told), then
// names the holder and changes nothing.
TEST(CatalogueLock, VelcatGivesUpWaitingAfterItsLimitNamingTheHolder) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 32);
    const CatalogueLock lock = CatalogueLock::Acquire(dir.Path());
    ASSERT_TRUE(lock.IsHeld());
    ChildProcess::Limits limits;
    limits.killAfter = std::chrono::seconds(60);
    const std::string holder = "vel_core_tests (process " + std::to_string(::getpid()) + ")";

    for (const std::string seconds : {"0", "1"}) {
        const auto refused =
            RunVelcat({"--wait", seconds, "describe", dir.Path(), "a", "words"}, limits);
        EXPECT_EQ(refused.exitCode, 1) << refused.Describe();
        EXPECT_EQ(refused.output, "velcat: The catalogue in " + dir.Path() +
                                      " is still being changed by " + holder + " after " + seconds +
                                      (seconds == "1" ? " second" : " seconds") +
                                      ". Nothing was changed.\n");
        EXPECT_FALSE(fixtures::Exists(dir.File("pictures.xml")));
    }
    const auto unclear = RunVelcat({"--wait", "soon", "describe", dir.Path(), "a", "words"});
    EXPECT_EQ(unclear.exitCode, 2);
    EXPECT_EQ(unclear.output, "velcat: --wait needs a number of seconds, 0 or more\n");
}

// update -r names the folder it waits on once it has waited three seconds, as update of one
// folder does, not when the folder is done: here never, as it is cut off before.
TEST(CatalogueLock, UpdateOfATreeSaysAtOnceWhichFolderWaits) {
    TempDir dir;
    const std::string folder = dir.File("2024");
    fs::create_directory(folder);
    fixtures::WriteJpeg(folder + "/a.jpg", 32, 32);
    const CatalogueLock lock = CatalogueLock::Acquire(folder);
    ASSERT_TRUE(lock.IsHeld());
    // timeout ends the update and the velcat it started for the folder alike.
    const auto cut = ChildProcess::Run(
        {"/usr/bin/timeout", "-s", "KILL", "6", VELCAT_PATH, "update", "-r", dir.Path()});
    EXPECT_EQ(cut.output, "velcat: waiting for vel_core_tests (process " +
                              std::to_string(::getpid()) +
                              "), which is changing the catalogue in " + folder + "\n");
}

// Whoever may only read the lock file cannot take the lock, so it cannot keep a writer waiting:
// a read-only descriptor's flock held by another user leaves root's change to go ahead at once.
TEST(CatalogueLock, AnotherUserWhoMayOnlyReadTheLockFileHoldsNobodyUp) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the holder as another user";
    TempDir dir;
    fs::permissions(dir.Path(), fs::perms(0755));
    fixtures::WriteJpeg(dir.File("a.jpg"), 32, 32);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    const std::string lockPath = CatalogueLock::PathFor(dir.Path());
    ASSERT_EQ(fs::status(lockPath).permissions() & fs::perms::others_write, fs::perms::none);
    ChildProcess::Limits asNobody;
    asNobody.runAsUid = 65534;
    ChildProcess::Result held;
    std::thread holder([&] {
        held = ChildProcess::Run({"/usr/bin/flock", lockPath, "/bin/sleep", "5"}, asNobody);
    });
    // Until the other user's flock is on the file.
    for (int i = 0; i < 500; ++i) {
        const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0)
            ::close(fd);
        if (taken)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ChildProcess::Limits limits;
    limits.killAfter = std::chrono::seconds(60);
    const auto described = RunVelcat({"describe", dir.Path(), "a", "words"}, limits);
    holder.join();
    ASSERT_TRUE(held.Succeeded()) << held.Describe();
    EXPECT_TRUE(described.Succeeded()) << described.Describe();
    EXPECT_EQ(described.output, "");
    EXPECT_NE(fixtures::ReadText(dir.File("pictures.xml")).find("<Description>words<"),
              std::string::npos);
}

} // namespace
