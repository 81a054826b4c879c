// The desktop Trash through GIO, in the test process's own home (HomeSandbox): what goes in,
// what its info file says (read back with GLib's own key-file reader), and what comes back.
#include "pictures/files/Trash.h"
#include "pictures/files/GLibHandles.h"
#include "support/Fixtures.h"
#include "support/HomeSandbox.h"
#include "support/ScratchMount.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct InfoFile {
    std::string firstLine;
    std::string path; // as stored, escaped
    std::string deletionDate;
    // Optional, to tell an info file without the key from one whose key holds no text.
    std::optional<std::string> description;
};

// Reads an info file twice over: as plain text for its first line, which a key-file reader
// wouldn't report, and through GLib for the values. A file that can't be loaded fails the test but
// still returns, with the values left empty.
InfoFile ReadInfo(const std::string& infoFile) {
    InfoFile info;
    const std::string text = fixtures::ReadText(infoFile);
    // Without a line break find gives npos, and substr then takes the whole text.
    info.firstLine = text.substr(0, text.find('\n'));
    GKeyFilePtr keys(g_key_file_new());
    EXPECT_TRUE(g_key_file_load_from_file(keys.get(), infoFile.c_str(), G_KEY_FILE_NONE, nullptr))
        << infoFile;
    // Taken as the raw value, so the test sees the percent escapes just as they are stored.
    if (const GCharPtr path{g_key_file_get_value(keys.get(), "Trash Info", "Path", nullptr)})
        info.path = path.get();
    if (const GCharPtr date{
            g_key_file_get_value(keys.get(), "Trash Info", "DeletionDate", nullptr)})
        info.deletionDate = date.get();
    // Taken as a string, not as the raw value, so GLib undoes the key-file escapes: a stored \n
    // becomes a line break again and a doubled backslash a single one.
    if (const GCharPtr description{
            g_key_file_get_string(keys.get(), "Trash Info", "X-Vel-Description", nullptr)})
        info.description = description.get();
    return info;
}

// What a path should look like in an info file: slashes stay as they are, and FALSE has bytes
// outside ASCII escaped as well, so a blank becomes %20 and an e with an acute accent %C3%A9.
std::string Escaped(const std::string& path) {
    const GCharPtr escaped(g_uri_escape_string(path.c_str(), "/", FALSE));
    return escaped.get();
}

// YYYY-MM-DDThh:mm:ss, checked by hand: GCC 12's sanitizer build warns falsely inside <regex>.
bool IsDeletionDate(const std::string& text) {
    // A d stands for any digit and every other character for itself. "2024-07-09T08:05:03" fits,
    // while "2024-7-09T08:05:03" has 18 characters instead of 19 and is turned away by its length.
    const std::string pattern = "dddd-dd-ddTdd:dd:dd";
    // Has to come before the loop, which reads text at every position of the pattern.
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // Only the form is compared, not whether the month or the hour exists.
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

class TrashTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each has its own directory. The home Trash
    // is not part of the fixture, which is why the tests look entries up by their full path.
    TempDir m_dir;
};

TEST_F(TrashTest, HomeTrashRecordsPathDateAndDescriptionAndGivesTheFileBack) {
    // A name that the info file must escape: blanks, a percent sign, a quote, UTF-8, a line break.
    const std::string path = m_dir.File("beach 50% \"sea\" \xc3\xa9t\xc3\xa9\n.jpg");
    const auto bytes = fixtures::WriteJpeg(path, 64, 48);
    // Holds what a key file has to escape, a line break and a backslash, beside characters that it
    // must leave alone.
    const std::string description = "At the beach\nwith \"friends\" & \\ 100%";

    const Trash::Outcome outcome = Trash::MoveToTrash(path, description);
    ASSERT_EQ(outcome.status, Trash::Status::Moved) << outcome.reason;
    EXPECT_FALSE(fixtures::Exists(path));
    // rfind with position 0 tries only the very start, so this asks whether the path begins with
    // the home Trash's files directory.
    EXPECT_EQ(outcome.entry.trashedFile.rfind(HomeSandbox::HomeTrash() + "/files/", 0), 0u)
        << outcome.entry.trashedFile;
    EXPECT_EQ(fixtures::ReadFile(outcome.entry.trashedFile), bytes);
    EXPECT_EQ(outcome.entry.originalPath, path);
    EXPECT_EQ(outcome.entry.description, description);

    const InfoFile info = ReadInfo(outcome.entry.infoFile);
    EXPECT_EQ(info.firstLine, "[Trash Info]");
    EXPECT_EQ(info.path, Escaped(path));
    EXPECT_TRUE(IsDeletionDate(info.deletionDate)) << info.deletionDate;
    // Compares an optional with a string, so a missing key fails here just as a wrong text does.
    EXPECT_EQ(info.description, description);

    // Looks the file up by its old path alone, as a later run would have to, without the entry
    // that MoveToTrash returned.
    const std::optional<TrashEntry> found = Trash::FindNewest(path);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->infoFile, outcome.entry.infoFile);
    EXPECT_EQ(found->description, description);

    EXPECT_EQ(Trash::Restore(*found), 0);
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
    EXPECT_FALSE(fixtures::Exists(outcome.entry.infoFile));
    EXPECT_FALSE(Trash::FindNewest(path));
    // Restore returns 0 or an errno. The entry was used up by the first call, so a second one
    // finds no file and says ENOENT.
    EXPECT_EQ(Trash::Restore(*found), ENOENT);
}

TEST_F(TrashTest, NoDescriptionAddsNoKey) {
    const std::string path = m_dir.File("plain.jpg");
    fixtures::WriteJpeg(path, 16, 16);
    const Trash::Outcome outcome = Trash::MoveToTrash(path, "");
    ASSERT_EQ(outcome.status, Trash::Status::Moved) << outcome.reason;
    // Read before the restore, which takes the info file away.
    EXPECT_FALSE(ReadInfo(outcome.entry.infoFile).description);
    EXPECT_EQ(Trash::Restore(outcome.entry), 0);
}

TEST_F(TrashTest, RestoreNeverReplacesWhatTookThePlace) {
    const std::string path = m_dir.File("taken.jpg");
    const auto trashed = fixtures::WriteJpeg(path, 32, 32);
    const Trash::Outcome outcome = Trash::MoveToTrash(path, "old");
    ASSERT_EQ(outcome.status, Trash::Status::Moved) << outcome.reason;
    // Another size than the trashed picture, 40 x 40 against 32 x 32, so the two checks below can
    // tell which file is where.
    const auto newcomer = fixtures::WriteJpeg(path, 40, 40);

    EXPECT_EQ(Trash::Restore(outcome.entry), EEXIST);
    EXPECT_EQ(fixtures::ReadFile(path), newcomer);
    EXPECT_EQ(fixtures::ReadFile(outcome.entry.trashedFile), trashed);
    // A refused restore leaves the entry whole, so it can be tried again once the place is free.
    EXPECT_TRUE(Trash::IsInTrash(outcome.entry));
}

TEST_F(TrashTest, TheNewestEntryOfAPathComesBackFirst) {
    const std::string path = m_dir.File("twice.jpg");
    const auto first = fixtures::WriteJpeg(path, 32, 24);
    ASSERT_EQ(Trash::MoveToTrash(path, "first").status, Trash::Status::Moved);
    // Sides swapped, 24 x 32 after 32 x 24, so the bytes show which of the two came back.
    const auto second = fixtures::WriteJpeg(path, 24, 32);
    const Trash::Outcome again = Trash::MoveToTrash(path, "second");
    ASSERT_EQ(again.status, Trash::Status::Moved);
    EXPECT_NE(again.entry.trashedFile, path);

    // A DeletionDate counts whole seconds and both moves may fall within the same one, so the date
    // alone need not tell which entry is newer.
    std::optional<TrashEntry> newest = Trash::FindNewest(path);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->description, "second");
    ASSERT_EQ(Trash::Restore(*newest), 0);
    EXPECT_EQ(fixtures::ReadFile(path), second);

    // Clears the place for the older entry; with the second picture still there, its restore would
    // be refused with EEXIST.
    std::remove(path.c_str());
    newest = Trash::FindNewest(path);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->description, "first");
    ASSERT_EQ(Trash::Restore(*newest), 0);
    EXPECT_EQ(fixtures::ReadFile(path), first);
}

TEST_F(TrashTest, MissingFileIsAFailureWithItsReason) {
    const Trash::Outcome outcome = Trash::MoveToTrash(m_dir.File("absent.jpg"), "");
    // Failed and not NoTrash: a file that is missing says nothing about whether a Trash exists.
    EXPECT_EQ(outcome.status, Trash::Status::Failed);
    EXPECT_EQ(outcome.reason, "File not found.");
}

TEST_F(TrashTest, SecondFileSystemUsesItsOwnTrashWithRelativePaths) {
    const ScratchMount volume(m_dir.File("volume"), ScratchMount::Kind::Ext4Image);
    if (!volume.IsMounted())
        GTEST_SKIP() << "no second file system to trash on: " << volume.Failure();
    // A folder below the top of the volume, so that the stored relative path has a directory in
    // it.
    const std::string album = m_dir.File("volume/album");
    std::filesystem::create_directory(album);
    const std::string path = album + "/pier.jpg";
    const auto bytes = fixtures::WriteJpeg(path, 48, 32);

    const Trash::Outcome outcome = Trash::MoveToTrash(path, "The pier");
    ASSERT_EQ(outcome.status, Trash::Status::Moved) << outcome.reason;
    // A volume's own Trash is called .Trash- followed by the user id, here 0 for root.
    const std::string volumeTrash = m_dir.File("volume/.Trash-0");
    EXPECT_EQ(outcome.entry.trashedFile, volumeTrash + "/files/pier.jpg");
    EXPECT_EQ(fixtures::ReadFile(outcome.entry.trashedFile), bytes);
    const InfoFile info = ReadInfo(volumeTrash + "/info/pier.jpg.trashinfo");
    // The volume's own Trash names the file relative to the volume, so it moves with the volume.
    EXPECT_EQ(info.path, "album/pier.jpg");
    EXPECT_EQ(info.description, "The pier");

    const std::optional<TrashEntry> found = Trash::FindNewest(path);
    ASSERT_TRUE(found);
    // The info file says only "album/pier.jpg"; the entry carries the full path again, put
    // together with the place of the volume.
    EXPECT_EQ(found->originalPath, path);
    EXPECT_EQ(Trash::Restore(*found), 0);
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
}

// On a full disk GIO moves the file and leaves its info file empty, yet reports it trashed: an
// entry no restore could find. The file goes back, with or without words to keep.
TEST_F(TrashTest, FullDiskPutsTheFileBackAndSaysSo) {
    const ScratchMount volume(m_dir.File("volume"), ScratchMount::Kind::Ext4Image);
    if (!volume.IsMounted())
        GTEST_SKIP() << "no second file system to fill: " << volume.Failure();
    const std::string path = m_dir.File("volume/pier.jpg");
    const auto bytes = fixtures::WriteJpeg(path, 48, 32);
    // The volume's Trash is there already, as after any earlier delete.
    const Trash::Outcome first = Trash::MoveToTrash(path, "");
    ASSERT_EQ(first.status, Trash::Status::Moved) << first.reason;
    ASSERT_EQ(Trash::Restore(first.entry), 0);
    // Comes after the move and the restore, which both need room to write; from here on the Trash
    // directories exist but no info file can be written.
    ASSERT_TRUE(volume.Fill());

    // The second round trashes the same path again, so it also depends on the first having put the
    // file back.
    for (const std::string description : {"", "The pier"}) {
        const Trash::Outcome outcome = Trash::MoveToTrash(path, description);
        EXPECT_EQ(outcome.status, Trash::Status::Failed) << description;
        EXPECT_EQ(outcome.reason, "The disk is full.");
        EXPECT_EQ(fixtures::ReadFile(path), bytes);
        // Neither half may stay behind: an info file without its file, or a file without its info,
        // would be an entry that can't be restored.
        EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("volume/.Trash-0/info")));
        EXPECT_TRUE(std::filesystem::is_empty(m_dir.File("volume/.Trash-0/files")));
        EXPECT_FALSE(Trash::FindNewest(path));
    }
}

TEST_F(TrashTest, TmpfsHasNoTrashAndTheFileStays) {
    const ScratchMount volume(m_dir.File("memory"), ScratchMount::Kind::Tmpfs);
    if (!volume.IsMounted())
        GTEST_SKIP() << "no tmpfs to try: " << volume.Failure();
    const std::string path = m_dir.File("memory/note.jpg");
    const auto bytes = fixtures::WriteJpeg(path, 16, 16);

    const Trash::Outcome outcome = Trash::MoveToTrash(path, "kept");
    // A status of its own, apart from Failed, because this is the case where the delete questions
    // offer a permanent delete instead.
    EXPECT_EQ(outcome.status, Trash::Status::NoTrash);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
    EXPECT_FALSE(Trash::FindNewest(path));
}

} // namespace
