/*
 * Exercises a picture's whole life on disk: the names derived from its path, the loading and
 * sharing of its image, and the renaming and deleting of its file together with two thumbnails.
 * Name checks use invented paths, while the rest work on a real JPEG in a temporary directory that
 * the fixture fills before each test. Most file operations are judged by comparing the full
 * directory listing, the reported failures and what reached the recording prompt. Rename hands
 * failures back to its caller, whereas deletion reports them through the prompt.
 */
#include "framework/Failures.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <set>

namespace {

// Paths are relative to the directory and include subfolders, so stray and missing entries both
// show up in one comparison. A set removes the iteration order, which the file system does not
// guarantee. It holds names without contents.
std::set<std::string> Listing(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        names.insert(std::filesystem::relative(entry.path(), directory).string());
    return names;
}

struct PictureNameRow {
    const char* name;
    const char* path;
    const char* dir;
    const char* base;
    const char* ext;
    const char* imageName;
    const char* thumb100;
    const char* thumb400Full;
};

// The extension starts at the last dot after the last slash: "my.photo.JPG" splits into "my.photo"
// and ".JPG", while the dot in "/my.dir/photo" counts for nothing. Thumbnail names drop the
// original extension and end in ".jpg", even for a GIF. The short thumbnail path is relative and
// uses a backslash; the full one starts with the directory and uses a slash.
const PictureNameRow kPictureNameRows[] = {
    {"DotsInTheBaseName", "/p/my.photo.JPG", "/p/", "my.photo", ".JPG", "my.photo.JPG",
     "THUMB100\\my.photo_THUMB100.jpg", "/p/THUMB400/my.photo_THUMB400.jpg"},
    {"Gif", "/p/anim.gif", "/p/", "anim", ".gif", "anim.gif", "THUMB100\\anim_THUMB100.jpg",
     "/p/THUMB400/anim_THUMB400.jpg"},
    {"NoExtension", "/p/noextension", "/p/", "noextension", "", "noextension",
     "THUMB100\\noextension_THUMB100.jpg", "/p/THUMB400/noextension_THUMB400.jpg"},
    {"DotInTheDirectoryOnly", "/my.dir/photo", "/my.dir/", "photo", "", "photo",
     "THUMB100\\photo_THUMB100.jpg", "/my.dir/THUMB400/photo_THUMB400.jpg"},
    {"NoDirectory", "here.jpg", "", "here", ".jpg", "here.jpg", "THUMB100\\here_THUMB100.jpg",
     "THUMB400/here_THUMB400.jpg"},
};

class CPictureNames : public testing::TestWithParam<PictureNameRow> {};

TEST_P(CPictureNames, DerivedFromTheSplitPath) {
    const PictureNameRow& row = GetParam();
    const CPicture picture(row.path, "description", CPicture::Thumbnails::Defer);
    EXPECT_EQ(picture.GetDirectory(), row.dir);
    EXPECT_EQ(picture.GetBaseName(), row.base);
    EXPECT_EQ(picture.GetExtension(), row.ext);
    EXPECT_EQ(picture.GetImageName(), row.imageName);
    EXPECT_EQ(picture.GetFullPath(), row.path);
    EXPECT_EQ(picture.GetThumb100Path(), row.thumb100);
    EXPECT_EQ(picture.GetThumbFullPath(CPicture::kThumb400), row.thumb400Full);
    // The directory keeps its trailing slash, so plain joining works: "/p/" gives "/p/THUMB100",
    // and an empty directory gives "THUMB100".
    EXPECT_EQ(picture.GetThumbDirectory(CPicture::kThumb100), std::string(row.dir) + "THUMB100");
    EXPECT_EQ(picture.GetDescription(), "description");
}

INSTANTIATE_TEST_SUITE_P(Paths, CPictureNames, testing::ValuesIn(kPictureNameRows), RowName);

// Since the extension is dropped, both pictures map to /p/THUMB400 with the file name
// x_THUMB400.jpg. Code that removes or renames one picture's thumbnails therefore touches the
// other's as well.
TEST(CPictureThumbnailNames, AJpegAndAGifOfOneBaseNameShareThem) {
    EXPECT_EQ(CPicture("/p/x.jpg", "", CPicture::Thumbnails::Defer).GetThumb400Path(),
              CPicture("/p/x.gif", "", CPicture::Thumbnails::Defer).GetThumb400Path());
}

class PictureOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::WriteJpeg(dir.File("photo.jpg"), 64, 48);
        // Without Defer, both thumbnails exist by the time the constructor returns, which the
        // assertions below confirm. Tests that move or delete them depend on this.
        picture = std::make_unique<CPicture>(dir.File("photo.jpg"), "");
        ASSERT_TRUE(fixtures::Exists(Thumb("100", "photo")));
        ASSERT_TRUE(fixtures::Exists(Thumb("400", "photo")));
        // Forgets anything shown during setup, so that a test sees just the messages it caused
        // itself.
        prompt.Clear();
    }
    std::string Thumb(const std::string& size, const std::string& base) const {
        return dir.File("THUMB" + size + "/" + base + "_THUMB" + size + ".jpg");
    }

    // Members are destroyed in reverse order, so the picture goes first, while the prompt and the
    // directory still exist.
    TempDir dir;
    RecordingPrompt prompt;
    std::unique_ptr<CPicture> picture;
};

TEST_F(PictureOnDisk, LeasesShareOneImageThatGoesWithTheLast) {
    // Making the thumbnails during construction leaves no image loaded.
    EXPECT_FALSE(picture->IsImageLoaded());
    ImageLease first = picture->LeaseImage();
    ImageLease second = picture->LeaseImage();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetWidth(), 64);
    first.reset();
    EXPECT_TRUE(picture->IsImageLoaded());
    // The picture itself must not own a counted reference. If it did, the count here would be 2
    // and the image would stay in memory after the last lease.
    EXPECT_EQ(second.use_count(), 1);
    second.reset();
    EXPECT_FALSE(picture->IsImageLoaded());
    // The next lease reads the file again.
    fixtures::WriteJpeg(dir.File("photo.jpg"), 80, 60);
    EXPECT_EQ(picture->LeaseImage()->GetWidth(), 80);
}

TEST_F(PictureOnDisk, UnloadMakesTheNextLeaseReadTheFileAgainWhileOldLeasesStayValid) {
    const ImageLease before = picture->LeaseImage();
    // Unloading makes the picture forget the image without destroying it, as the lease still owns
    // it.
    picture->UnloadImage();
    EXPECT_FALSE(picture->IsImageLoaded());

    // A different size tells the two reads apart: 80 can come from the new file alone, 64 from the
    // old image.
    fixtures::WriteJpeg(dir.File("photo.jpg"), 80, 60);
    const ImageLease after = picture->LeaseImage();
    // Because the old lease is still alive, the new image cannot reuse its address, so unequal
    // pointers prove a fresh read.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->GetWidth(), 80);
    EXPECT_EQ(before->GetWidth(), 64);
    EXPECT_TRUE(picture->IsImageLoaded());

    picture->UnloadImage();
    picture->UnloadImage(); // nothing loaded: nothing happens
    EXPECT_FALSE(picture->IsImageLoaded());
}

TEST_F(PictureOnDisk, ALeaseOutlivesItsPicture) {
    const ImageLease lease = picture->LeaseImage();
    picture.reset();
    EXPECT_EQ(lease->GetWidth(), 64);
}

TEST_F(PictureOnDisk, UnreadableFileStillGivesAnImage) {
    // Overwritten after setup, so the picture exists with thumbnails but its file no longer
    // decodes. A lease is then non-null yet invalid, with width 0, so callers must ask IsValid
    // rather than test for null. The failed image still counts as loaded, and nothing is shown to
    // the user.
    fixtures::WriteFile(dir.File("photo.jpg"), std::string("not a picture"));
    const ImageLease image = picture->LeaseImage();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_TRUE(picture->IsImageLoaded());
    EXPECT_TRUE(prompt.GetShown().empty());
}

TEST_F(PictureOnDisk, RenameMovesTheImageAndBothThumbnails) {
    // Holding a lease gives the later IsImageLoaded check its meaning: without an owner the image
    // would be gone anyway. Here it must be the rename that lets go of it.
    const ImageLease held = picture->LeaseImage();
    Failures failures;
    EXPECT_TRUE(picture->Rename("holiday", failures));
    EXPECT_TRUE(failures.IsEmpty());
    EXPECT_FALSE(picture->IsImageLoaded());
    EXPECT_EQ(picture->GetBaseName(), "holiday");
    EXPECT_TRUE(prompt.GetShown().empty());
    // Comparing the whole listing also proves that none of the old names is left behind.
    EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"holiday.jpg", "THUMB100", "THUMB400",
                                                          "THUMB100/holiday_THUMB100.jpg",
                                                          "THUMB400/holiday_THUMB400.jpg"}));
}

// Where a file system ignores case, the target appears to exist already because it is the same
// file. A plain check for an existing target would refuse this rename.
TEST_F(PictureOnDisk, RenameThatChangesOnlyTheCaseRenamesAllThree) {
    Failures failures;
    picture->Rename("PHOTO", failures);
    EXPECT_TRUE(failures.IsEmpty());
    EXPECT_TRUE(prompt.GetShown().empty());
    EXPECT_TRUE(fixtures::Exists(dir.File("PHOTO.jpg")));
    EXPECT_TRUE(fixtures::Exists(Thumb("100", "PHOTO")));
    EXPECT_TRUE(fixtures::Exists(Thumb("400", "PHOTO")));
    EXPECT_FALSE(fixtures::Exists(dir.File("photo.jpg")));
}

TEST_F(PictureOnDisk, RenameOntoAnExistingFileChangesNothing) {
    fixtures::WriteFile(dir.File("taken.jpg"), std::string("other"));
    // Taken after taken.jpg is written, so that file belongs to the expected state.
    const auto before = Listing(dir.Path());
    Failures failures;
    EXPECT_FALSE(picture->Rename("taken", failures));
    // Returned, not shown: the caller decides how the user hears of it.
    EXPECT_TRUE(prompt.GetShown().empty());
    ASSERT_EQ(failures.GetCount(), 1u);
    // A failure carries the message, the path of the file that kept its name, and the errno value.
    EXPECT_EQ(failures.GetList()[0],
              (Failure{"Could not rename file '" + dir.File("photo.jpg") + "' to '" +
                           dir.File("taken.jpg") + "'\n\nFile exists already.",
                       dir.File("photo.jpg"), EEXIST}));
    EXPECT_EQ(picture->GetBaseName(), "photo");
    EXPECT_EQ(Listing(dir.Path()), before);
    // The listing compares names alone, so an overwritten target would go unnoticed without
    // reading its contents.
    EXPECT_EQ(fixtures::ReadText(dir.File("taken.jpg")), "other");
}

// Thumbnails never made (a picture not yet catalogued) are no failure of a rename: the next
// update makes them under the new name.
TEST_F(PictureOnDisk, RenameWithMissingThumbnailsIsQuiet) {
    std::filesystem::remove(Thumb("100", "photo"));
    std::filesystem::remove(Thumb("400", "photo"));
    Failures failures;
    EXPECT_TRUE(picture->Rename("new", failures));
    EXPECT_TRUE(failures.IsEmpty());
    EXPECT_EQ(picture->GetBaseName(), "new");
    EXPECT_TRUE(fixtures::Exists(dir.File("new.jpg")));
    EXPECT_FALSE(fixtures::Exists(Thumb("100", "new")));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

struct RefusedNameRow {
    const char* name;
    // A std::string can hold the zero byte in the "Nul" row, whose length of 8 is 3 + 1 + 4. As a
    // C string it would end at "nul", an acceptable name.
    std::string baseName;
    std::string reason;
};

// With the common limit of 255 bytes for a file name, 245 letters plus ".jpg" make 249 and fit,
// but "_THUMB100.jpg" adds 13 and makes 258. Such a name must be refused as a whole, or the image
// would be renamed while its thumbnails could not follow.
const RefusedNameRow kRefusedNameRows[] = {
    // It would make a hidden ".jpg", no longer taken for a picture.
    {"Empty", "", "File name contains invalid characters."},
    {"Slash", "sub/name", "File name contains invalid characters."},
    {"Nul", std::string("nul\0name", 8), "File name contains invalid characters."},
    {"Dot", ".", "File name contains invalid characters."},
    {"DotDot", "..", "File name contains invalid characters."},
    {"OutOfTheDirectory", "../escape", "File name contains invalid characters."},
    {"LongerThanAnyFileName", std::string(300, 'n'), "The name is too long."},
    // Short enough for the image, too long for its thumbnails.
    {"TooLongForTheThumbnails", std::string(245, 'n'), "The name is too long."},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one from PictureOnDisk.
class RefusedRename : public PictureOnDisk, public testing::WithParamInterface<RefusedNameRow> {};

TEST_P(RefusedRename, NamesThatAreNoFileNamesChangeNothing) {
    const auto before = Listing(dir.Path());
    Failures failures;
    EXPECT_FALSE(picture->Rename(GetParam().baseName, failures));
    // Stops the test here if the count is wrong, as the lines below index the first entry.
    ASSERT_EQ(failures.GetCount(), 1u);
    EXPECT_EQ(failures.GetList()[0].path, dir.File("photo.jpg"));
    EXPECT_NE(failures.GetList()[0].error, 0);
    const std::string text = failures.Texts()[0];
    // The opening phrase is 22 characters long, counting its final space. Only the start and the
    // end of the message are compared, since the middle varies with the names.
    EXPECT_EQ(text.substr(0, 22), "Could not rename file ");
    EXPECT_EQ(text.substr(text.size() - GetParam().reason.size()), GetParam().reason);
    EXPECT_EQ(picture->GetBaseName(), "photo");
    EXPECT_EQ(Listing(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedRename, testing::ValuesIn(kRefusedNameRows), RowName);

TEST_F(PictureOnDisk, DeleteRemovesTheImageAndBothThumbnails) {
    // Held so that the image is still alive when the files go, and the deletion itself has to
    // unload it.
    const ImageLease held = picture->LeaseImage();
    picture->DeleteFiles();
    EXPECT_FALSE(picture->IsImageLoaded());
    EXPECT_TRUE(prompt.GetShown().empty());
    // The two thumbnail folders stay, now empty.
    EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"THUMB100", "THUMB400"}));
}

TEST_F(PictureOnDisk, ReadOnlyImageIsNotDeletedAndKeepsItsThumbnails) {
    // On POSIX systems removing a file depends on the directory's permissions, not the file's, so
    // the refusal has to come from an explicit check. The thumbnails must survive too, which means
    // that they may not be deleted before the image has passed.
    fixtures::MakeReadOnly(dir.File("photo.jpg"));
    const auto before = Listing(dir.Path());
    picture->DeleteFiles();
    ASSERT_EQ(prompt.Texts().size(), 1u);
    EXPECT_EQ(prompt.Texts()[0],
              "Could not delete file: " + dir.File("photo.jpg") + "\n\nFile is read-only.");
    EXPECT_EQ(Listing(dir.Path()), before);
}

// Thumbnails that were never made are nothing to delete and no failure.
TEST_F(PictureOnDisk, DeleteWithMissingThumbnailsIsQuiet) {
    std::filesystem::remove(Thumb("100", "photo"));
    std::filesystem::remove(Thumb("400", "photo"));
    picture->DeleteFiles();
    EXPECT_FALSE(fixtures::Exists(dir.File("photo.jpg")));
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

} // namespace
