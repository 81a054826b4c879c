// Temporaries that killed saves and turns left behind (".vel-XXXXXX" beside pictures.xml, a
// picture or a thumbnail) are deleted by the next update once they are an hour old; nothing
// else is: not a fresh one a live write may still be filling, not a name of another shape, not a
// link or a folder, and nothing through a thumbnail folder that is another user's link.
#include "VelcatProcess.h"
#include "pictures/AtomicFile.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <ctime>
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
