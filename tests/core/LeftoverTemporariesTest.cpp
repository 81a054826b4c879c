// Temporaries that killed saves, turns and embeds left behind (".vel-XXXXXX" beside
// pictures.xml, a picture or a thumbnail) are deleted by the next command that writes there,
// once no live write holds them and they are a few seconds old; nothing else is: not one a live
// write holds, not a name of another shape, not a link or a folder, and nothing through a
// thumbnail folder that is another user's link.
#include "VelcatProcess.h"
#include "pictures/files/AtomicFile.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::time_t kTwoHoursAgo = 2 * 60 * 60;

void Plant(const std::string& path, bool old) {
    fixtures::WriteFile(path, std::string("half a thumbnail"));
    if (old)
        fixtures::SetMTime(path, std::time(nullptr) - kTwoHoursAgo);
}

std::set<std::string> Hidden(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".vel") || name.find(".vel-") != std::string::npos)
            names.insert(entry.path().lexically_relative(dir).string());
    }
    return names;
}

TEST(LeftoverTemporaries, AnUpdateDeletesVelsOwnThatAreAnHourOld) {
    TempDir dir;
    TempDir elsewhere;
    fixtures::WriteJpeg(dir.File("beach.jpg"), 64, 48);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    for (const std::string folder : {"", "THUMB100/", "THUMB400/"})
        Plant(dir.File(folder + ".vel-a1B2c3"), true);
    Plant(dir.File(".vel-Fresh1"), false);
    Plant(dir.File(".vel-short"), true);
    Plant(dir.File(".vel-toolong"), true);
    Plant(dir.File("my.vel-abc123"), true);
    Plant(dir.File(".vel-a_b-c!"), true);
    const std::string precious = elsewhere.File("precious");
    Plant(precious, true);
    fs::create_symlink(precious, dir.File(".vel-Link01"));
    fs::create_directory(dir.File(".vel-Fold01"));
    fixtures::SetMTime(dir.File(".vel-Fold01"), std::time(nullptr) - kTwoHoursAgo);

    const auto updated = RunVelcat({"update", dir.Path()});
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();
    EXPECT_EQ(Hidden(dir.Path()),
              (std::set<std::string>{".vel-Fresh1", ".vel-short", ".vel-toolong", "my.vel-abc123",
                                     ".vel-a_b-c!", ".vel-Link01", ".vel-Fold01"}));
    EXPECT_TRUE(fs::exists(precious));
    EXPECT_TRUE(AtomicFile::IsTemporaryName(".vel-a1B2c3"));
    EXPECT_FALSE(AtomicFile::IsTemporaryName(".vel-a1B2c"));
}

struct WritingCommand {
    const char* name;
    std::vector<std::string> arguments; // DIR stands for the catalogue directory
};

const WritingCommand kWritingCommands[] = {
    {"Describe", {"describe", "DIR", "beach", "words"}},
    {"Rotate", {"rotate", "DIR/beach.jpg", "90"}},
    {"Embed", {"embed", "DIR"}},
    {"Rename", {"rename", "DIR/beach.jpg", "shore"}},
};

class WritingCommands : public testing::TestWithParam<WritingCommand> {};

// A killed write's temporary is held by nobody: the next command that writes deletes it at once,
// in the folder and in the thumbnail folders; one a live write holds, or one made this moment
// (a write takes its hold a moment after it makes the file), stays.
TEST_P(WritingCommands, DeleteTheLeftoversOfKilledWritesAtOnce) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("beach.jpg"), 64, 48);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "beach", "old words"}).Succeeded());
    const std::time_t aMinuteAgo = std::time(nullptr) - 60;
    for (const std::string folder : {"", "THUMB100/", "THUMB400/"}) {
        Plant(dir.File(folder + ".vel-Dead01"), false);
        fixtures::SetMTime(dir.File(folder + ".vel-Dead01"), aMinuteAgo);
    }
    Plant(dir.File(".vel-Born01"), false);
    Plant(dir.File(".vel-Live01"), false);
    fixtures::SetMTime(dir.File(".vel-Live01"), aMinuteAgo);
    const int live = ::open(dir.File(".vel-Live01").c_str(), O_RDWR | O_CLOEXEC);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(live, F_OFD_SETLK, &whole), 0);
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument.starts_with("DIR"))
            argument.replace(0, 3, dir.Path());
    }

    const auto ran = RunVelcat(arguments);
    ::close(live);
    ASSERT_TRUE(ran.Succeeded()) << ran.Describe();
    EXPECT_EQ(Hidden(dir.Path()), (std::set<std::string>{".vel-Born01", ".vel-Live01"}));
}

INSTANTIATE_TEST_SUITE_P(Velcat, WritingCommands, testing::ValuesIn(kWritingCommands), RowName);

// A thumbnail folder that another user planted as a link to a folder elsewhere is not cleaned.
TEST(LeftoverTemporaries, NothingIsDeletedThroughAnotherUsersLink) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a link owned by another user";
    TempDir dir;
    TempDir elsewhere;
    fixtures::WriteJpeg(dir.File("beach.jpg"), 64, 48);
    const std::string theirs = elsewhere.File(".vel-a1B2c3");
    Plant(theirs, true);
    fs::create_symlink(elsewhere.Path(), dir.File("THUMB100"));
    ASSERT_EQ(::lchown(dir.File("THUMB100").c_str(), 65534, 65534), 0);
    RunVelcat({"update", dir.Path()});
    EXPECT_TRUE(fs::exists(theirs));
}

} // namespace
