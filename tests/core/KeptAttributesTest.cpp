// What other programs keep on a file besides its bytes survives Vel's replacing it: the user
// extended attributes (a desktop's tags, ratings and comments), the access list, the owner and
// group, through a turn, a mirror, an embed and a save; and an embed, which leaves the pixels
// alone, leaves the picture's modification time alone too.
#include "VelcatProcess.h"
#include "pictures/files/AtomicFile.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t kNobody = 65534;
constexpr const char* kTags = "user.xdg.tags";
constexpr const char* kAccessList = "system.posix_acl_access";

std::string Attribute(const std::string& path, const char* name) {
    std::vector<char> value(4096);
    const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    return got < 0 ? std::string() : std::string(value.data(), static_cast<std::size_t>(got));
}

// An access list in the kernel's form: the owner, the user nobody and the mask may read and
// write, the group and the others read.
std::string AccessListLettingNobodyWrite() {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    const std::uint32_t version = 2;
    const Entry entries[] = {
        {0x01, 6, ~0u}, {0x02, 6, kNobody}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    bool operator==(const Owner&) const = default;
};

Owner OwnerOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return {info.st_uid, info.st_gid};
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_ino;
}

// Tags and the owner another user's file manager gave the file; false where the file system
// keeps no user attributes.
bool MarkAsAnotherUsers(const std::string& path, const std::string& tags) {
    if (::lsetxattr(path.c_str(), kTags, tags.data(), tags.size(), 0) != 0)
        return false;
    if (::geteuid() == 0) {
        EXPECT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0);
    }
    return true;
}

TEST(KeptAttributes, AReplacedFileKeepsItsAttributesAccessListAndOwner) {
    TempDir dir;
    const std::string path = dir.File("notes.txt");
    fixtures::WriteFile(path, std::string("old"));
    if (!MarkAsAnotherUsers(path, "holiday,family"))
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    const std::string list = AccessListLettingNobodyWrite();
    const bool listed = ::lsetxattr(path.c_str(), kAccessList, list.data(), list.size(), 0) == 0;
    const Owner before = OwnerOf(path);

    ASSERT_EQ(AtomicFile::Write(path, std::string("new")), 0);
    EXPECT_EQ(fixtures::ReadText(path), "new");
    EXPECT_EQ(Attribute(path, kTags), "holiday,family");
    if (listed) {
        EXPECT_EQ(Attribute(path, kAccessList), list);
    }
    EXPECT_EQ(OwnerOf(path), before);
}

// What replaces a link is a file of this process's own: the link's target lends it nothing.
TEST(KeptAttributes, ALinkLendsTheFileThatReplacesItNothing) {
    TempDir dir;
    const std::string target = dir.File("target.txt");
    fixtures::WriteFile(target, std::string("target"));
    if (!MarkAsAnotherUsers(target, "secret"))
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    const std::string path = dir.File("link.txt");
    std::filesystem::create_symlink(target, path);

    ASSERT_EQ(AtomicFile::Write(path, std::string("new")), 0);
    EXPECT_EQ(Attribute(path, kTags), "");
    EXPECT_EQ(OwnerOf(path), (Owner{::geteuid(), ::getegid()}));
    EXPECT_EQ(fixtures::ReadText(target), "target");
}

struct ReplacingCommand {
    const char* name;
    const char* file;                   // the file the command replaces, in the catalogue directory
    std::vector<std::string> arguments; // DIR stands for the catalogue directory
};

const ReplacingCommand kReplacingCommands[] = {
    {"Rotate", "meadow.jpg", {"rotate", "DIR/meadow.jpg", "90"}},
    {"Flip", "meadow.jpg", {"flip", "DIR/meadow.jpg", "x"}},
    {"Embed", "meadow.jpg", {"embed", "DIR"}},
    {"Save", "pictures.xml", {"describe", "DIR", "meadow", "other words"}},
};

class ReplacingCommands : public testing::TestWithParam<ReplacingCommand> {};

TEST_P(ReplacingCommands, KeepTheFilesAttributesAndOwner) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("meadow.jpg"), 64, 48);
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "meadow", "words"}).Succeeded());
    const std::string path = dir.File(GetParam().file);
    if (!MarkAsAnotherUsers(path, "meadow,summer"))
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    const Owner before = OwnerOf(path);
    const auto bytes = fixtures::ReadFile(path);
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument.starts_with("DIR"))
            argument.replace(0, 3, dir.Path());
    }

    const auto ran = RunVelcat(arguments);
    ASSERT_TRUE(ran.Succeeded()) << ran.Describe();
    EXPECT_NE(fixtures::ReadFile(path), bytes) << "the command did not replace the file";
    EXPECT_EQ(Attribute(path, kTags), "meadow,summer");
    EXPECT_EQ(OwnerOf(path), before);
}

INSTANTIATE_TEST_SUITE_P(Velcat, ReplacingCommands, testing::ValuesIn(kReplacingCommands), RowName);

// A picture without an EXIF date sorts by its file's time: writing its words into it must not
// move it to today, and the thumbnails made before stay fresh, so nothing is made again.
TEST(KeptAttributes, EmbedKeepsThePicturesTimeAndItsThumbnailsFresh) {
    TempDir dir;
    const std::string path = dir.File("meadow.jpg");
    fixtures::WriteJpeg(path, 64, 48);
    const std::time_t taken = 1000000000; // September 2001
    fixtures::SetMTime(path, taken);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir.Path(), "meadow", "words"}).Succeeded());
    const std::string thumbnail = dir.File("THUMB100/meadow_THUMB100.jpg");
    const ino_t thumbnailFile = InodeOf(thumbnail);
    const auto bytes = fixtures::ReadFile(path);

    const auto embedded = RunVelcat({"embed", dir.Path()});
    ASSERT_TRUE(embedded.Succeeded()) << embedded.Describe();
    EXPECT_NE(fixtures::ReadFile(path), bytes);
    EXPECT_EQ(fixtures::GetMTime(path), taken);
    ASSERT_TRUE(RunVelcat({"update", dir.Path()}).Succeeded());
    EXPECT_EQ(InodeOf(thumbnail), thumbnailFile) << "the thumbnail was made again";
}

} // namespace
