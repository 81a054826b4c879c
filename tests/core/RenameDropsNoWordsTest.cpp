// A rename whose catalogue cannot be saved, or that is killed between any two of its steps,
// keeps the picture's words: velcat is stopped (through ptrace) right after each rename system
// call it makes, the saves of pictures.xml included, and killed there, or has pictures.xml made
// read-only there so that the save after the move fails. Vel used to rename the files first and
// save after, and a kill or a failed save between the two left the picture without its words.
// A restore from the Trash is a rename too: killed after any of its steps, the picture is back
// with its words or still in the Trash with them; it used to come back and lose them when killed
// before its save.
#include "VelcatProcess.h"
#include "catalogue/CVelDoc.h"
#include "pictures/files/Trash.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kWords = "Old tower\nin the rain";

enum class AtRename { Go, Kill };

struct Traced {
    bool killed = false;
    int exitCode = -1;
    int renames = 0; // rename system calls that returned
    std::string output;
};

bool IsRename(unsigned long long call) {
#if defined(__x86_64__)
    return call == SYS_rename || call == SYS_renameat || call == SYS_renameat2;
#else
    (void)call;
    return false;
#endif
}

// Runs velcat traced, asking after each rename system call has returned whether to go on.
Traced RunTraced(std::vector<std::string> arguments, const std::string& outputPath,
                 const std::function<AtRename(int renames)>& atRename) {
    arguments.insert(arguments.begin(), VELCAT_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // LeakSanitizer cannot look at a traced process.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") + ":detect_leaks=0";
    Traced traced;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::raise(SIGSTOP);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
    bool inCall = false;
    int pass = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
        pass = 0;
        if (::waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status))
            break;
        const int signal = WSTOPSIG(status);
        if (signal == (SIGTRAP | 0x80)) {
            user_regs_struct registers{};
            ::ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
            inCall = !inCall;
#if defined(__x86_64__)
            if (inCall || !IsRename(registers.orig_rax))
                continue;
#endif
            if (atRename(++traced.renames) == AtRename::Kill) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                traced.killed = true;
                break;
            }
        } else if (signal != SIGTRAP) {
            pass = signal;
        }
    }
    traced.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    traced.output = fixtures::ReadText(outputPath);
    return traced;
}

void Velcat(const std::vector<std::string>& arguments) {
    const auto result = RunVelcat(arguments);
    ASSERT_TRUE(result.Succeeded()) << result.Describe();
}

// The words the catalogue gives the tower, under whichever name it has; "(lost)" when none.
std::string TowerWords(const std::string& dir) {
    RecordingPrompt quiet;
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    if (!document.LoadCatalogue(dir + "/pictures.xml"))
        return "(unreadable)";
    for (const char* name : {"tower", "old tower"})
        if (const CPicture* picture = document.FindPicture(name))
            return picture->GetDescription();
    return "(lost)";
}

class RenameDropsNoWords : public testing::Test {
protected:
    void SetUp() override {
#if !defined(__x86_64__)
        GTEST_SKIP() << "the tracer reads x86-64 system call numbers";
#endif
        m_start = m_temp.File("start");
        m_dir = m_temp.File("work");
        fs::create_directory(m_start);
        fixtures::WriteJpeg(m_start + "/tower.jpg", 48, 64);
        fixtures::WriteJpeg(m_start + "/beach.jpg", 64, 48);
        Velcat({"update", m_start});
        Velcat({"describe", m_start, "tower", kWords});
        Velcat({"describe", m_start, "beach", "At the beach"});
    }

    void Fresh() {
        fs::remove_all(m_dir);
        fs::copy(m_start, m_dir, fs::copy_options::recursive);
    }

    Traced Rename(const std::function<AtRename(int renames)>& atRename) {
        return RunTraced({"rename", m_dir + "/tower.jpg", "old tower"}, m_temp.File("output"),
                         atRename);
    }

    TempDir m_temp;
    std::string m_start;
    std::string m_dir;
};

TEST_F(RenameDropsNoWords, KilledAfterAnyStep) {
    Fresh();
    const Traced whole = Rename([](int) { return AtRename::Go; });
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    ASSERT_EQ(TowerWords(m_dir), kWords);
    // The saves before and after the move, the image, its two thumbnails, the last save.
    ASSERT_GE(whole.renames, 5);
    for (int step = 1; step <= whole.renames; ++step) {
        Fresh();
        const Traced killed =
            Rename([&](int renames) { return renames == step ? AtRename::Kill : AtRename::Go; });
        ASSERT_TRUE(killed.killed);
        EXPECT_NE(fs::exists(m_dir + "/tower.jpg"), fs::exists(m_dir + "/old tower.jpg"))
            << "killed after rename " << step;
        EXPECT_EQ(TowerWords(m_dir), kWords) << "killed after rename " << step;
    }
}

TEST_F(RenameDropsNoWords, ARestoreKilledAfterAnyStepKeepsTheWords) {
    const std::string tower = m_dir + "/tower.jpg";
    const auto trashTower = [&] {
        Fresh();
        Velcat({"delete", tower});
    };
    const auto restore = [&](const std::function<AtRename(int renames)>& atRename) {
        return RunTraced({"restore", tower}, m_temp.File("output"), atRename);
    };
    trashTower();
    const Traced whole = restore([](int) { return AtRename::Go; });
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    ASSERT_EQ(TowerWords(m_dir), kWords);
    // The file, its two thumbnails, the last save; and the save before the file comes back.
    ASSERT_GE(whole.renames, 4);
    for (int step = 1; step <= whole.renames; ++step) {
        trashTower();
        const Traced killed =
            restore([&](int renames) { return renames == step ? AtRename::Kill : AtRename::Go; });
        ASSERT_TRUE(killed.killed);
        if (fs::exists(tower)) {
            EXPECT_EQ(TowerWords(m_dir), kWords) << "killed after rename " << step;
        } else {
            const std::optional<TrashEntry> entry = Trash::FindNewest(tower);
            ASSERT_TRUE(entry) << "killed after rename " << step;
            EXPECT_EQ(entry->description, kWords) << "killed after rename " << step;
        }
    }
}

// The save after the move fails (pictures.xml is made read-only the moment the image has moved):
// the picture goes back to its old name with its thumbnails, and keeps its words.
TEST_F(RenameDropsNoWords, ASaveThatFailsAfterTheMoveRenamesBack) {
    Fresh();
    const std::string catalogue = m_dir + "/pictures.xml";
    const Traced traced = Rename([&](int) {
        if (fs::exists(m_dir + "/old tower.jpg"))
            ::chmod(catalogue.c_str(), 0444);
        return AtRename::Go;
    });
    EXPECT_EQ(traced.exitCode, 1);
    EXPECT_NE(traced.output.find("velcat: Could not rename file '" + m_dir + "/tower.jpg' to '" +
                                 m_dir + "/old tower.jpg'\n\nCould not save file: " + catalogue +
                                 "\n\nFile is read-only.\n"),
              std::string::npos)
        << traced.output;
    EXPECT_TRUE(fs::exists(m_dir + "/tower.jpg"));
    EXPECT_FALSE(fs::exists(m_dir + "/old tower.jpg"));
    EXPECT_TRUE(fs::exists(m_dir + "/THUMB100/tower_THUMB100.jpg"));
    EXPECT_TRUE(fs::exists(m_dir + "/THUMB400/tower_THUMB400.jpg"));
    EXPECT_EQ(TowerWords(m_dir), kWords);
}

// A pictures.xml that cannot be saved before the move: nothing moves.
TEST_F(RenameDropsNoWords, AReadOnlyCatalogueKeepsThePictureAsItWas) {
    Fresh();
    const std::string catalogue = m_dir + "/pictures.xml";
    ::chmod(catalogue.c_str(), 0444);
    const std::string before = fixtures::ReadText(catalogue);
    const Traced traced = Rename([](int) { return AtRename::Go; });
    EXPECT_EQ(traced.exitCode, 1);
    EXPECT_EQ(traced.renames, 0);
    EXPECT_NE(
        traced.output.find("\n\nCould not save file: " + catalogue + "\n\nFile is read-only.\n"),
        std::string::npos)
        << traced.output;
    EXPECT_TRUE(fs::exists(m_dir + "/tower.jpg"));
    EXPECT_EQ(fixtures::ReadText(catalogue), before);
    EXPECT_EQ(TowerWords(m_dir), kWords);
}

} // namespace
