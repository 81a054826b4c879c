/*
 * Checks the permission bits and content that AtomicFile::Write leaves, for a path that is new and
 * for one that exists.
 */
#include "pictures/files/AtomicFile.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type bits, leaving permissions and the set-id and sticky bits.
    return info.st_mode & 07777;
}

TEST(AtomicFile, NewFileTakesTheUmaskAndAReplacedFileKeepsItsMode) {
    TempDir dir;
    const mode_t previous = ::umask(027);
    EXPECT_EQ(AtomicFile::Write(dir.File("new"), std::string("one")), 0);
    ::umask(previous);
    // 0666 without the bits of umask 027 is 0640.
    EXPECT_EQ(ModeOf(dir.File("new")), 0640u);
    EXPECT_EQ(fixtures::ReadText(dir.File("new")), "one");

    fixtures::WriteFile(dir.File("old"), std::string("old"));
    ::chmod(dir.File("old").c_str(), 0604);
    EXPECT_EQ(AtomicFile::Write(dir.File("old"), std::string("two")), 0);
    EXPECT_EQ(ModeOf(dir.File("old")), 0604u);
    EXPECT_EQ(fixtures::ReadText(dir.File("old")), "two");
}

} // namespace
