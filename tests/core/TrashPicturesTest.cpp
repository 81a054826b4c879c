// Pictures leaving a catalogue for the Trash and coming back: thumbnails, slots, hints, the
// questions, and the permanent delete offered where no Trash can take them.
#include "CatalogueDoubles.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/questions/DeleteQuestions.h"
#include "framework/Failures.h"
#include "pictures/files/Trash.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/ScratchMount.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A catalogue of real pictures with their thumbnails, in the given directory.
struct Album {
    explicit Album(const std::string& directory) : dir(directory) {
        doc.SetDirectory(dir);
        // The order fixes the slots that the tests use by number: beach is 0, tower is 1 and pier
        // is 2.
        for (const char* name : {"beach", "tower", "pier"}) {
            fixtures::WriteJpeg(File(std::string(name) + ".jpg"), 64, 48);
            doc.AddPicture(std::make_unique<CPicture>(File(std::string(name) + ".jpg"),
                                                      std::string("The ") + name));
        }
        // The view joins after the pictures are added, so m_updates starts empty and a test counts
        // only the updates it caused itself.
        doc.AddView(&view);
    }
    // Members are destroyed in reverse order, the view before the document. Without this call the
    // document would for a moment hold a pointer to a view that is gone.
    ~Album() { doc.RemoveView(&view); }
    std::string File(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
    CVelDoc doc;
    RecordingView view;
};

// Delete in the windows on a full disk, where the Trash can take the file but not its record:
// the picture stays in its slot with its thumbnails, nothing is announced or recorded for undo,
// and the user hears why.
TEST(TrashPictures, OnAFullDiskThePictureStaysAndTheUserHearsWhy) {
    TempDir temp;
    const ScratchMount volume(temp.File("volume"), ScratchMount::Kind::Ext4Image);
    if (!volume.IsMounted())
        GTEST_SKIP() << "no second file system to fill: " << volume.Failure();
    // Declared after the mount and the directory, so the catalogue is destroyed first, then the
    // volume it lies on, then the directory that holds the volume.
    Album album(temp.File("volume"));
    RecordingPrompt prompt;
    // The volume's Trash is there already, as after any earlier delete.
    ASSERT_EQ(album.doc.TrashPictures({album.doc.GetPicture(0)}, nullptr).trashed.size(), 1u);
    // Undo puts beach back in slot 0 but leaves the Trash directory on the volume, which is the
    // state the test needs before the disk fills up.
    ASSERT_TRUE(album.doc.Undo());
    // The delete and its undo have sent updates of their own; they must go, or the check for no
    // updates below would count them.
    album.view.m_updates.clear();
    CPicture* tower = album.doc.GetPicture(1);
    // Filled only now, since the pictures, their thumbnails and the Trash directory all needed
    // room on the volume.
    ASSERT_TRUE(volume.Fill());

    EXPECT_FALSE(DeleteQuestions::TrashOrOfferDelete(album.doc, {tower}, nullptr));
    // Exactly one text was shown, the failure. A full disk is not a missing Trash, so no question
    // about a permanent delete may appear beside it.
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Could not move file to the Trash: " +
                                       album.File("tower.jpg") + "\n\nThe disk is full."});
    EXPECT_EQ(album.doc.GetPicture(1), tower);
    EXPECT_TRUE(fixtures::Exists(album.File("tower.jpg")));
    EXPECT_TRUE(fixtures::Exists(album.File("THUMB100/tower_THUMB100.jpg")));
    EXPECT_TRUE(album.view.m_updates.empty());
    // The earlier delete was undone and no longer counts here, so an undo step could come only
    // from the delete that has just failed.
    EXPECT_FALSE(album.doc.GetHistory().CanUndo());
    EXPECT_FALSE(Trash::FindNewest(album.File("tower.jpg")));
}

TEST(TrashPictures, MovedPictureLeavesItsSlotAndComesBackIntoItWithDescriptionAndThumbnails) {
    TempDir temp;
    Album album(temp.Path());
    RecordingPrompt prompt;
    CPicture* tower = album.doc.GetPicture(1);
    // Read before the move, to prove at the end that the very same bytes came back.
    const auto bytes = fixtures::ReadFile(album.File("tower.jpg"));
    ASSERT_TRUE(fixtures::Exists(album.File("THUMB100/tower_THUMB100.jpg")));

    const CVelDoc::TrashResult result = album.doc.TrashPictures({tower}, nullptr);
    // Asserted rather than expected, because trashed[0] is read from here on.
    ASSERT_EQ(result.trashed.size(), 1u);
    EXPECT_TRUE(result.withoutTrash.empty());
    EXPECT_EQ(result.trashed[0].slot, 1);
    // The slot stays behind as null, so the place is still there for the picture to return to.
    EXPECT_EQ(album.doc.GetPicture(1), nullptr);
    EXPECT_FALSE(fixtures::Exists(album.File("tower.jpg")));
    EXPECT_FALSE(fixtures::Exists(album.File("THUMB100/tower_THUMB100.jpg")));
    EXPECT_FALSE(fixtures::Exists(album.File("THUMB400/tower_THUMB400.jpg")));
    // One update for the whole move: the file and its two thumbnails are not announced one by one.
    ASSERT_EQ(album.view.m_updates.size(), 1u);
    EXPECT_EQ(album.view.m_updates[0].hint, CatalogueHint::HINT_PICTURE_DELETED);
    EXPECT_EQ(album.view.m_updates[0].slot, 1);
    // Moving to the Trash doesn't mark the document as modified, whereas the restore below does.
    EXPECT_FALSE(album.doc.IsModified());

    Failures failures;
    // The slot is passed in by the caller: 1 is where the entry in result says the picture was.
    CPicture* restored = album.doc.RestorePicture(result.trashed[0].entry, failures, 1);
    EXPECT_TRUE(failures.IsEmpty());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(album.doc.GetPicture(1), restored);
    EXPECT_EQ(restored->GetDescription(), "The tower");
    EXPECT_EQ(fixtures::ReadFile(album.File("tower.jpg")), bytes);
    EXPECT_TRUE(fixtures::Exists(album.File("THUMB100/tower_THUMB100.jpg")));
    EXPECT_TRUE(fixtures::Exists(album.File("THUMB400/tower_THUMB400.jpg")));
    ASSERT_EQ(album.view.m_updates.size(), 2u);
    EXPECT_EQ(album.view.m_updates[1].hint, CatalogueHint::HINT_PICTURE_ADDED);
    EXPECT_EQ(album.view.m_updates[1].slot, 1);
    EXPECT_TRUE(album.doc.IsModified());
    // The message after the check is evaluated only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts().front();
}

TEST(TrashPictures, RestoreSaysWhyWhenThePlaceIsTakenOrTheEntryIsGone) {
    TempDir temp;
    Album album(temp.Path());
    RecordingPrompt prompt;
    const auto result =
        album.doc.TrashPictures({album.doc.GetPicture(0), album.doc.GetPicture(2)}, nullptr);
    ASSERT_EQ(result.trashed.size(), 2u);
    // 16 x 16 instead of the album's 64 x 48, so the newcomer's bytes can't be mistaken for those
    // of the picture in the Trash.
    const auto newcomer = fixtures::WriteJpeg(album.File("beach.jpg"), 16, 16);
    // Only the trashed file is removed; its info file stays. The entry still looks complete on
    // paper, but there is nothing left to bring back.
    std::remove(result.trashed[1].entry.trashedFile.c_str());

    // One Failures object goes through both calls and each adds its own reason, so the first
    // failure neither stops the second restore nor gets overwritten by it.
    Failures failures;
    EXPECT_EQ(album.doc.RestorePicture(result.trashed[0].entry, failures, 0), nullptr);
    EXPECT_EQ(album.doc.RestorePicture(result.trashed[1].entry, failures, 2), nullptr);
    // Both gathered, in order, for the caller to show; the document showed nothing.
    EXPECT_TRUE(prompt.GetShown().empty());
    EXPECT_EQ(failures.Texts(),
              (std::vector<std::string>{
                  "Could not restore file from the Trash: " + album.File("beach.jpg") +
                      "\n\nFile exists already.",
                  "Could not restore file from the Trash: " + album.File("pier.jpg") +
                      "\n\nThe file is no longer in the Trash."}));
    EXPECT_EQ(failures.GetList()[0].path, album.File("beach.jpg"));
    EXPECT_EQ(failures.GetList()[0].error, EEXIST);
    // No errno says it: Vel's words are the whole reason.
    EXPECT_EQ(failures.GetList()[1].error, 0);
    EXPECT_EQ(fixtures::ReadFile(album.File("beach.jpg")), newcomer);
    // The file now at that path belongs to someone else, so a failed restore must not put it into
    // the empty slot as if it were the old picture.
    EXPECT_EQ(album.doc.GetPicture(0), nullptr);
    EXPECT_FALSE(album.doc.IsModified());
}

TEST(TrashPictures, ReadOnlyPictureStaysWithItsThumbnails) {
    TempDir temp;
    Album album(temp.Path());
    RecordingPrompt prompt;
    // Done after the album is built, so the picture and its thumbnails are in place before the
    // file is protected.
    fixtures::MakeReadOnly(album.File("pier.jpg"));
    const auto result = album.doc.TrashPictures({album.doc.GetPicture(2)}, nullptr);
    EXPECT_TRUE(result.trashed.empty());
    EXPECT_NE(album.doc.GetPicture(2), nullptr);
    EXPECT_TRUE(fixtures::Exists(album.File("THUMB100/pier_THUMB100.jpg")));
    EXPECT_TRUE(album.view.m_updates.empty());
    // The document returns why and shows nothing; its caller shows it.
    const std::vector<std::string> why{
        "Could not move file to the Trash: " + album.File("pier.jpg") + "\n\nFile is read-only."};
    EXPECT_EQ(result.failures.Texts(), why);
    EXPECT_EQ(result.failures.GetList()[0].path, album.File("pier.jpg"));
    EXPECT_TRUE(prompt.Texts().empty());
    // Handing the returned failures to ShowFailures must give the same words, so a caller has
    // nothing to add to them.
    ShowFailures(result.failures);
    EXPECT_EQ(prompt.Texts(), why);
}

TEST(DeleteQuestions, NameWhatTheyRemoveTheFirstFewOfManyCounted) {
    // Owns the pictures for the whole test; the vector beside it holds plain pointers, as the
    // questions take them.
    std::vector<std::unique_ptr<CPicture>> owned;
    std::vector<CPicture*> pictures;
    for (const char* name : {"beach.jpg", "pier.gif", "dune.png", "sea.jpg", "tide.webp",
                             "cliff.heic", "meadow.jxl"}) {
        // No file exists under these paths and none is needed: the questions are worded from the
        // path alone.
        owned.push_back(
            std::make_unique<CPicture>(std::string("/p/") + name, "", CPicture::Thumbnails::Defer));
        pictures.push_back(owned.back().get());
    }
    const std::vector<CPicture*> one(pictures.begin(), pictures.begin() + 1);
    const std::vector<CPicture*> two(pictures.begin(), pictures.begin() + 2);
    EXPECT_EQ(DeleteQuestions::MoveToTrash(one), "Move \"beach.jpg\" to the Trash?");
    EXPECT_EQ(DeleteQuestions::MoveToTrash(two),
              "Move these 2 images to the Trash?\n\nbeach.jpg\npier.gif");
    EXPECT_EQ(DeleteQuestions::DeletePermanently(one),
              "Are you sure you want to permanently delete \"beach.jpg\" from your hard drive?");
    // The first five names are listed and the rest are counted: 7 pictures less 5 names leaves
    // "and 2 more".
    EXPECT_EQ(DeleteQuestions::DeletePermanently(pictures),
              "Are you sure you want to permanently delete these 7 images from your hard drive?"
              "\n\nbeach.jpg\npier.gif\ndune.png\nsea.jpg\ntide.webp\nand 2 more");
    // The full path is given here, not just the name, since the answer depends on which file
    // system the picture is on.
    EXPECT_EQ(DeleteQuestions::NoTrash(one),
              "There is no Trash for this image on its file system:\n/p/beach.jpg\n\n"
              "Are you sure you want to permanently delete \"beach.jpg\" from your hard drive?");
}

TEST(DeleteQuestions, WithoutATrashThePermanentDeleteIsOfferedNeverTaken) {
    TempDir temp;
    // A tmpfs is a file system where GIO offers no Trash, which leads to the question instead of a
    // failure.
    const ScratchMount memory(temp.File("memory"), ScratchMount::Kind::Tmpfs);
    if (!memory.IsMounted())
        GTEST_SKIP() << "no tmpfs to try: " << memory.Failure();
    Album album(temp.File("memory"));
    RecordingPrompt prompt;
    CPicture* beach = album.doc.GetPicture(0);
    // The answer has to be queued before the call, because the question is asked and answered
    // inside it.
    prompt.QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(DeleteQuestions::TrashOrOfferDelete(album.doc, {beach}, nullptr));
    EXPECT_EQ(album.doc.GetPicture(0), beach);
    EXPECT_TRUE(fixtures::Exists(album.File("beach.jpg")));
    ASSERT_EQ(prompt.GetShown().size(), 1u);
    EXPECT_EQ(prompt.GetShown()[0].text, DeleteQuestions::NoTrash({beach}));
    // No is the default button, so a hasty Enter keeps the picture.
    EXPECT_EQ(prompt.GetShown()[0].buttons, PromptButtons::YesNoDefaultNo);

    // The same call again with the other answer; the No above must have left the picture fit for a
    // second try.
    prompt.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(DeleteQuestions::TrashOrOfferDelete(album.doc, {beach}, nullptr));
    EXPECT_EQ(album.doc.GetPicture(0), nullptr);
    EXPECT_FALSE(fixtures::Exists(album.File("beach.jpg")));
    EXPECT_FALSE(fixtures::Exists(album.File("THUMB100/beach_THUMB100.jpg")));
}

// A redo of Delete where the picture's Trash has gone since offers the permanent delete, as Delete
// does: No keeps the picture and the redo, Yes deletes it, and nothing is left to undo.
TEST(DeleteQuestions, ARedoWhereNoTrashTakesThePictureOffersThePermanentDelete) {
    TempDir temp;
    const ScratchMount volume(temp.File("volume"), ScratchMount::Kind::Ext4Image);
    if (!volume.IsMounted())
        GTEST_SKIP() << "no second file system to try: " << volume.Failure();
    Album album(temp.File("volume"));
    RecordingPrompt prompt;
    ASSERT_EQ(album.doc.TrashPictures({album.doc.GetPicture(0)}, nullptr).trashed.size(), 1u);
    // A delete followed by its undo leaves a Delete waiting to be redone, which is the step under
    // test.
    ASSERT_TRUE(album.doc.Undo());
    // A file where the volume's Trash was: no Trash can be made there.
    const std::string trash = album.File(".Trash-" + std::to_string(getuid()));
    // Makes sure the path names the real Trash. With a wrong name, remove_all would remove nothing
    // without complaint and the redo would find a working Trash.
    ASSERT_TRUE(std::filesystem::is_directory(trash));
    std::filesystem::remove_all(trash);
    fixtures::WriteFile(trash, std::string("in the way"));
    // Fetched after the undo, as the delete emptied slot 0 and the undo filled it again; a pointer
    // from before the delete must not be relied on.
    CPicture* beach = album.doc.GetPicture(0);
    ASSERT_NE(beach, nullptr);
    // Forgets whatever was shown during the setup, so the counts below start from zero.
    prompt.Clear();

    prompt.QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(album.doc.Redo());
    ASSERT_EQ(prompt.GetShown().size(), 1u);
    EXPECT_EQ(prompt.GetShown()[0].text, DeleteQuestions::NoTrash({beach}));
    EXPECT_EQ(prompt.GetShown()[0].buttons, PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(album.doc.GetPicture(0), beach);
    EXPECT_TRUE(fixtures::Exists(album.File("beach.jpg")));
    // A redo that was declined stays available, which is what lets the second Redo below ask
    // again.
    EXPECT_EQ(album.doc.GetHistory().GetRedoName(), "Delete");

    prompt.QueueAnswer(PromptAnswer::Yes);
    EXPECT_TRUE(album.doc.Redo());
    EXPECT_EQ(album.doc.GetPicture(0), nullptr);
    EXPECT_FALSE(fixtures::Exists(album.File("beach.jpg")));
    EXPECT_FALSE(fixtures::Exists(album.File("THUMB100/beach_THUMB100.jpg")));
    // A permanent delete can't be reversed, so it must not be offered for undo, and the redo it
    // came from is used up.
    EXPECT_FALSE(album.doc.GetHistory().CanUndo());
    EXPECT_FALSE(album.doc.GetHistory().CanRedo());
    // The list still holds the question answered with No, so 2 means that the second redo asked
    // exactly once.
    EXPECT_EQ(prompt.GetShown().size(), 2u);
}

} // namespace
