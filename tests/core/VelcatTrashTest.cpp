// velcat delete, delete --permanent and restore, on the test process's own Trash.
#include "VelcatProcess.h"
#include "pictures/files/Trash.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/ScratchMount.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The plain list as text, one line for each picture: file name, tab, escaped description. The exit
// status is not checked, so a failed list shows up as a missing line.
std::string Listing(const std::string& dir) {
    return RunVelcat({"list", dir}).output;
}

// A description with the line break the dialogs make: its CR must survive the Trash's info file
// and pictures.xml both ways.
const std::string kDescription = "Sand\r\nand sea";

// A described catalogue with thumbnails, in the directory.
void MakeAlbum(const std::string& dir) {
    ::mkdir(dir.c_str(), 0777);
    // The pictures have to exist before update, which makes the entry that describe then fills in.
    // A fatal assertion below leaves only this helper, and the calling test goes on.
    fixtures::WriteJpeg(dir + "/beach.jpg", 64, 48);
    fixtures::WriteSimpleGif(dir + "/anim.gif", 40, 30);
    ASSERT_TRUE(RunVelcat({"update", dir}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir, "beach", kDescription}).Succeeded());
}

TEST(VelcatTrash, DeleteMovesToTheTrashAndRestoreBringsItBackWithItsDescription) {
    TempDir temp;
    const std::string album = temp.File("album");
    MakeAlbum(album);
    // Kept from before the delete, to show that both the file in the Trash and the restored one
    // are the same picture.
    const auto bytes = fixtures::ReadFile(album + "/beach.jpg");

    const auto deleted = RunVelcat({"delete", album + "/beach.jpg"});
    ASSERT_TRUE(deleted.Succeeded()) << deleted.Describe();
    EXPECT_FALSE(fixtures::Exists(album + "/beach.jpg"));
    EXPECT_FALSE(fixtures::Exists(album + "/THUMB100/beach_THUMB100.jpg"));
    EXPECT_FALSE(fixtures::Exists(album + "/THUMB400/beach_THUMB400.jpg"));
    // Readers of the catalogue see the picture gone; its description waits in the Trash.
    EXPECT_EQ(fixtures::ReadText(album + "/pictures.xml").find("beach"), std::string::npos);
    // Looks the picture up by the path it was deleted from. The test reads the same Trash that the
    // velcat process wrote to, so the entry can be inspected directly.
    const std::optional<TrashEntry> entry = Trash::FindNewest(album + "/beach.jpg");
    ASSERT_TRUE(entry);
    // The whole text is compared, including the CR, which a careless trip through a text file
    // would lose.
    EXPECT_EQ(entry->description, kDescription);
    EXPECT_EQ(fixtures::ReadFile(entry->trashedFile), bytes);

    const auto restored = RunVelcat({"restore", album + "/beach.jpg"});
    ASSERT_TRUE(restored.Succeeded()) << restored.Describe();
    EXPECT_EQ(fixtures::ReadFile(album + "/beach.jpg"), bytes);
    // The thumbnails went with the delete, so restore has to provide them again as well.
    EXPECT_TRUE(fixtures::Exists(album + "/THUMB100/beach_THUMB100.jpg"));
    EXPECT_TRUE(fixtures::Exists(album + "/THUMB400/beach_THUMB400.jpg"));
    EXPECT_NE(Listing(album).find("beach.jpg\tSand\\r\\nand sea\n"), std::string::npos)
        << Listing(album);
    // Restoring uses up the entry, which is why the second restore below finds nothing.
    EXPECT_FALSE(Trash::FindNewest(album + "/beach.jpg"));

    const auto again = RunVelcat({"restore", album + "/beach.jpg"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.output.find("velcat: Not in the Trash: " + album + "/beach.jpg"),
              std::string::npos)
        << again.output;
}

TEST(VelcatTrash, RestoreRefusesATakenPlaceAndChangesNothing) {
    TempDir temp;
    const std::string album = temp.File("album");
    MakeAlbum(album);
    ASSERT_TRUE(RunVelcat({"delete", album + "/beach.jpg"}).Succeeded());
    // A different, smaller picture takes the freed path. Its bytes are returned, so overwriting it
    // would be noticed.
    const auto newcomer = fixtures::WriteJpeg(album + "/beach.jpg", 16, 16);
    // Read after the delete, so beach.jpg is already gone from this text. A refused restore must
    // not put it back.
    const std::string catalogue = fixtures::ReadText(album + "/pictures.xml");

    const auto refused = RunVelcat({"restore", album + "/beach.jpg"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("Could not restore file from the Trash: " + album +
                                  "/beach.jpg\n\nFile exists already."),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(fixtures::ReadFile(album + "/beach.jpg"), newcomer);
    EXPECT_EQ(fixtures::ReadText(album + "/pictures.xml"), catalogue);
    // The refused picture must stay in the Trash, or its last copy would be lost.
    EXPECT_TRUE(Trash::FindNewest(album + "/beach.jpg"));
}

// The words are saved before the picture comes back; a catalogue that cannot take them keeps
// the picture in the Trash with them, rather than bringing it back without.
TEST(VelcatTrash, RestoreThatCannotSaveTheWordsLeavesThePictureInTheTrash) {
    TempDir temp;
    const std::string album = temp.File("album");
    MakeAlbum(album);
    ASSERT_TRUE(RunVelcat({"delete", album + "/beach.jpg"}).Succeeded());
    // Set after the delete, because the delete has to save the catalogue itself.
    fixtures::MakeReadOnly(album + "/pictures.xml");
    const std::string catalogue = fixtures::ReadText(album + "/pictures.xml");

    const auto refused = RunVelcat({"restore", album + "/beach.jpg"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("velcat: Could not restore file from the Trash: " + album +
                                  "/beach.jpg\n\nCould not save file: " + album +
                                  "/pictures.xml\n\nFile is read-only.\n"),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(fixtures::Exists(album + "/beach.jpg"));
    EXPECT_EQ(fixtures::ReadText(album + "/pictures.xml"), catalogue);
    // Not restoring is not enough: the entry must still hold the picture together with its words
    // for a later try.
    const std::optional<TrashEntry> entry = Trash::FindNewest(album + "/beach.jpg");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->description, kDescription);
}

TEST(VelcatTrash, PermanentDeleteLeavesNothingInTheTrash) {
    TempDir temp;
    const std::string album = temp.File("album");
    MakeAlbum(album);
    // The flag stands before the path here, where it is still an option.
    const auto deleted = RunVelcat({"delete", "--permanent", album + "/anim.gif"});
    ASSERT_TRUE(deleted.Succeeded()) << deleted.Describe();
    EXPECT_FALSE(fixtures::Exists(album + "/anim.gif"));
    EXPECT_FALSE(Trash::FindNewest(album + "/anim.gif"));
    // After "--" the flag is a second path; without a path there is nothing to delete.
    EXPECT_EQ(RunVelcat({"delete", album + "/beach.jpg", "--", "--permanent"}).exitCode, 2);
    EXPECT_EQ(RunVelcat({"delete", "--permanent"}).exitCode, 2);
    // Proves that neither refused command deleted beach.jpg, which the first of them named beside
    // the extra path.
    EXPECT_TRUE(fixtures::Exists(album + "/beach.jpg"));
    EXPECT_EQ(RunVelcat({"restore"}).exitCode, 2);
}

TEST(VelcatTrash, WithoutATrashNothingIsDeletedAndThePermanentDeleteIsNamed) {
    TempDir temp;
    // The test expects no Trash on a file system held in memory. Mounting may not be possible
    // where the tests run, and then the test is skipped rather than failed.
    const ScratchMount memory(temp.File("memory"), ScratchMount::Kind::Tmpfs);
    if (!memory.IsMounted())
        GTEST_SKIP() << "no tmpfs to try: " << memory.Failure();
    const std::string album = temp.File("memory/album");
    MakeAlbum(album);
    const std::string catalogue = fixtures::ReadText(album + "/pictures.xml");

    const auto refused = RunVelcat({"delete", album + "/beach.jpg"});
    EXPECT_EQ(refused.exitCode, 1);
    // The output is compared whole, because the user must learn both that nothing happened and
    // which command would delete for good.
    EXPECT_EQ(refused.output, "velcat: There is no Trash for this image on its file system:\n" +
                                  album +
                                  "/beach.jpg\n\nNothing was deleted. velcat delete --permanent "
                                  "deletes it from the disk for good.\n");
    EXPECT_TRUE(fixtures::Exists(album + "/beach.jpg"));
    // The thumbnails must not be removed ahead of a move that then fails.
    EXPECT_TRUE(fixtures::Exists(album + "/THUMB100/beach_THUMB100.jpg"));
    EXPECT_EQ(fixtures::ReadText(album + "/pictures.xml"), catalogue);
}

// The whole delete or none of it: a full disk that leaves the Trash no room for the entry's
// record keeps the picture, its words and the catalogue as they were, and says why; once there
// is room again the same delete and its restore work.
TEST(VelcatTrash, DeleteOnAFullDiskKeepsThePictureAndItsWords) {
    TempDir temp;
    // A file system of its own can be filled without touching the disk the tests run on.
    const ScratchMount volume(temp.File("volume"), ScratchMount::Kind::Ext4Image);
    if (!volume.IsMounted())
        GTEST_SKIP() << "no second file system to fill: " << volume.Failure();
    const std::string album = temp.File("volume/album");
    MakeAlbum(album);
    // One round trip while there is room shows that the Trash works on this volume, so the refusal
    // later can be put down to the full disk.
    ASSERT_TRUE(RunVelcat({"delete", album + "/anim.gif"}).Succeeded());
    ASSERT_TRUE(RunVelcat({"restore", album + "/anim.gif"}).Succeeded());
    // Taken after the round trip, which saves the catalogue twice, and before the disk is filled.
    const std::string catalogue = fixtures::ReadText(album + "/pictures.xml");
    const auto bytes = fixtures::ReadFile(album + "/beach.jpg");
    ASSERT_TRUE(volume.Fill());

    const auto refused = RunVelcat({"delete", album + "/beach.jpg"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("velcat: Could not move file to the Trash: " + album +
                                  "/beach.jpg\n\nThe disk is full.\n"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(fixtures::ReadFile(album + "/beach.jpg"), bytes);
    EXPECT_EQ(fixtures::ReadText(album + "/pictures.xml"), catalogue);
    // A failed delete must not leave half an entry that a restore would later find.
    EXPECT_FALSE(Trash::FindNewest(album + "/beach.jpg"));

    // Removing the filler makes room again. The same delete must now work, so the failed one may
    // not have left anything in its way.
    std::filesystem::remove(temp.File("volume/filler"));
    ASSERT_TRUE(RunVelcat({"delete", album + "/beach.jpg"}).Succeeded());
    ASSERT_TRUE(RunVelcat({"restore", album + "/beach.jpg"}).Succeeded());
    EXPECT_NE(Listing(album).find("beach.jpg\tSand\\r\\nand sea\n"), std::string::npos)
        << Listing(album);
}

// A catalogue that cannot be saved without the picture brings the picture back from the Trash,
// so the catalogue that still lists it with its words stays true.
TEST(VelcatTrash, DeleteWhoseCatalogueCannotBeSavedBringsThePictureBack) {
    TempDir temp;
    const std::string album = temp.File("album");
    MakeAlbum(album);
    // Comes after the album is made, since update and describe both write this file. The move to
    // the Trash can still succeed; saving the catalogue afterwards cannot.
    fixtures::MakeReadOnly(album + "/pictures.xml");
    const std::string catalogue = fixtures::ReadText(album + "/pictures.xml");
    const auto bytes = fixtures::ReadFile(album + "/beach.jpg");

    const auto refused = RunVelcat({"delete", album + "/beach.jpg"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("velcat: Could not save file: " + album +
                                  "/pictures.xml\n\nFile is read-only.\n"),
              std::string::npos)
        << refused.output;
    // The picture is back under its old path with the same bytes, not merely still listed.
    EXPECT_EQ(fixtures::ReadFile(album + "/beach.jpg"), bytes);
    EXPECT_TRUE(fixtures::Exists(album + "/THUMB100/beach_THUMB100.jpg"));
    EXPECT_EQ(fixtures::ReadText(album + "/pictures.xml"), catalogue);
    // Bringing it back must also clear its entry, or the same picture would be both in the album
    // and in the Trash.
    EXPECT_FALSE(Trash::FindNewest(album + "/beach.jpg"));
}

} // namespace

namespace {

// Takes the name the catalogue stores, which may include an extension: "a.gif" gives
// THUMB100/a.gif_THUMB100.jpg.
std::string Thumb100(const std::string& dir, const std::string& storedName) {
    return dir + "/THUMB100/" + storedName + "_THUMB100.jpg";
}

TEST(VelcatTrash, ARestoredPictureTakesBackTheBaseNameItSharesWithAnother) {
    TempDir temp;
    const std::string dir = temp.Path();
    // Both pictures have the base name a. The JPEG is stored as "a" and the GIF under its full
    // name "a.gif", as the describe commands and thumbnail names below rely on.
    fixtures::WriteJpeg(dir + "/a.jpg", 64, 48);
    fixtures::WriteSimpleGif(dir + "/a.gif", 40, 30);
    ASSERT_TRUE(RunVelcat({"update", dir}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir, "a", "the photograph"}).Succeeded());
    ASSERT_TRUE(RunVelcat({"describe", dir, "a.gif", "the animation"}).Succeeded());
    // The two thumbnails come from different pictures, so comparing their bytes later shows
    // whether they were swapped or overwritten.
    const auto photograph = fixtures::ReadFile(Thumb100(dir, "a"));
    const auto animation = fixtures::ReadFile(Thumb100(dir, "a.gif"));

    // The delete frees the stored name "a" while a.gif stays. Restore has to give "a" back to the
    // JPEG and leave the GIF's stored name alone.
    const auto deleted = RunVelcat({"delete", dir + "/a.jpg"});
    ASSERT_TRUE(deleted.Succeeded()) << deleted.Describe();
    const auto restored = RunVelcat({"restore", dir + "/a.jpg"});
    ASSERT_TRUE(restored.Succeeded()) << restored.Describe();

    const std::string listing = Listing(dir);
    // Both descriptions are checked, since a mix-up of names could hand one picture's words to the
    // other.
    EXPECT_NE(listing.find("a.jpg\tthe photograph\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("a.gif\tthe animation\n"), std::string::npos) << listing;
    EXPECT_EQ(fixtures::ReadFile(Thumb100(dir, "a")), photograph);
    EXPECT_EQ(fixtures::ReadFile(Thumb100(dir, "a.gif")), animation);
}

} // namespace
