// A list sorted otherwise than by name, where rows and pictures part ways unless every change
// goes through the rows' own index: pictures joining and leaving from outside, a delete and its
// undo, a sort with a selection, and the turns of a whole selection as one step.
#include "GuiCatalogue.h"

#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/MetadataFixtures.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Five pictures taken in the order the names run backwards: e first, a last.
class OutOfNameOrder : public testing::Test {
protected:
    // The pictures must be on disk with their dates before the scan, and the scan comes before the
    // view is attached, so that OnInitialUpdate finds a filled catalogue.
    void SetUp() override {
        const Names names = {"a", "b", "c", "d", "e"};
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string path = folder.File(names[k] + ".jpg");
            fixtures::WriteJpeg(path, 32, 16);
            fixtures::MetadataFields fields;
            // The day is 9 - k, so a (k = 0) gets 2020:05:09 and e (k = 4) gets 2020:05:05;
            // sorting by date taken therefore gives e, d, c, b, a.
            fields.exif = {
                {"Exif.Photo.DateTimeOriginal", "2020:05:0" + std::to_string(9 - k) + " 12:00:00"}};
            fixtures::WriteMetadata(path, fields);
        }
        doc.SetDirectory(folder.Path());
        doc.ScanDirectory();
        view.resize(600, 400);
        doc.AddView(&view);
        view.OnInitialUpdate();
        view.show();
        QApplication::processEvents();
    }
    // Runs before the members are destroyed, so the view lets go of the document while both still
    // exist.
    void TearDown() override { view.DetachFromDocument(); }

    // Reads the names through the model's own row mapping. A row with no picture behind it becomes
    // "(empty)", so a stale row fails the comparison instead of crashing the test.
    Names Rows() const {
        Names names;
        for (int row = 0; row < view.GetModel()->rowCount(); ++row) {
            const CPicture* picture = view.GetModel()->PictureOfRow(row);
            names.push_back(picture ? picture->GetBaseName() : "(empty)");
        }
        return names;
    }
    Names Selected() const {
        Names names;
        for (const CPicture* picture : view.GetSelectedPictures())
            names.push_back(picture->GetBaseName());
        return names;
    }
    // Goes from name to picture to slot to row, because slot and row differ once the list is
    // sorted otherwise than by name. Both the current index and the selection move, and the whole
    // row is selected.
    void SelectOnly(const std::string& baseName) {
        const int row = view.GetModel()->RowOfSlot(doc.FindSlot(doc.FindPicture(baseName)));
        view.GetSelectionModel()->setCurrentIndex(
            view.GetModel()->index(row, PictureListModel::ImageColumn),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // ASSERT_TRUE leaves only this helper: a refused command is recorded as a failure with its id,
    // but the calling test runs on.
    void Run(int id) { ASSERT_TRUE(view.GetCommands().Run(id)) << id; }

    TempDir folder;
    TempDir elsewhere;
    RecordingPrompt prompt;
    CVelDoc doc;
    CVelView view;
};

TEST_F(OutOfNameOrder, APictureLeavingAndAnotherJoiningFromOutsideTakeTheirOwnRows) {
    Run(ID_VIEW_SORT_DATE_TAKEN);
    ASSERT_EQ(Rows(), (Names{"e", "d", "c", "b", "a"}));
    fs::rename(folder.File("d.jpg"), elsewhere.File("d.jpg"));
    // The move happened behind the document's back; this call, given the bare file name, is what
    // makes it look at the file again.
    doc.FollowFolder({"d.jpg"});
    EXPECT_EQ(Rows(), (Names{"e", "c", "b", "a"}));
    fixtures::WriteJpeg(folder.File("f.jpg"), 32, 16);
    doc.FollowFolder({"f.jpg"});
    // No camera date: its file's time, today, comes after every date of 2020.
    EXPECT_EQ(Rows(), (Names{"e", "c", "b", "a", "f"}));
}

TEST_F(OutOfNameOrder, ADeleteTakesAwayTheSelectedRowAndItsUndoBringsItBack) {
    Run(ID_VIEW_REPORT);
    Run(ID_VIEW_SORT_DATE_TAKEN);
    // By name b is row 1, by date taken it is row 3. Code that took one for the other would remove
    // d, which the row check below would show.
    SelectOnly("b");
    // The answer has to be queued first, since the question comes up while the command runs.
    prompt.QueueAnswer(PromptAnswer::Yes);
    Run(ID_IMAGE_DELETE);
    EXPECT_EQ(prompt.Texts(), Names{"Move \"b.jpg\" to the Trash?"});
    EXPECT_EQ(Rows(), (Names{"e", "d", "c", "a"}));
    EXPECT_TRUE(Selected().empty());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Rows(), (Names{"e", "d", "c", "b", "a"}));
    // The undo brings the row back but not its selection.
    EXPECT_EQ(view.GetStatusText(), "5 pictures, 0 selected");
}

TEST_F(OutOfNameOrder, ASortKeepsTheSelectedPicturesAndDeleteAsksAboutThem) {
    SelectOnly("b");
    Run(ID_VIEW_SORT_DATE_TAKEN);
    EXPECT_EQ(Selected(), Names{"b"});
    // The current index follows its picture through the sort: b moves from row 1 to row 3.
    EXPECT_EQ(view.GetSelectionModel()->currentIndex().row(), 3);
    view.GetFilterField()->setText("e");
    view.GetFilterField()->setText("");
    // Hidden by the filter, b left the selection; what is shown stays selected.
    EXPECT_TRUE(Selected().empty());
    SelectOnly("d");
    view.GetFilterField()->setText("d");
    EXPECT_EQ(Selected(), Names{"d"});
    // With No as the answer d stays, so this part checks only that the question names the picture
    // left by sort and filter.
    prompt.QueueAnswer(PromptAnswer::No);
    Run(ID_IMAGE_DELETE_PERMANENTLY);
    EXPECT_EQ(prompt.Texts(),
              Names{"Are you sure you want to permanently delete \"d.jpg\" from your hard drive?"});
}

TEST_F(OutOfNameOrder, TheSelectionTurnsAsOneStepAndAPictureThatCannotIsNamedOnce) {
    // A lossy WebP cannot be turned without compressing it again.
    fixtures::WriteFile(folder.File("odd.webp"),
                        fixtures::EncodeWebP(fixtures::QuartersWithAlpha(32, 16),
                                             {.kind = fixtures::WebPKind::Lossy}));
    doc.FollowFolder({"odd.webp"});
    view.GetSelectionModel()->select(
        QItemSelection(view.GetModel()->index(0, 0),
                       view.GetModel()->index(view.GetModel()->rowCount() - 1,
                                              PictureListModel::ColumnCount - 1)),
        QItemSelectionModel::ClearAndSelect);
    const auto before = fixtures::ReadFile(folder.File("c.jpg"));
    // Drops whatever was shown earlier, so the single message counted below can only come from the
    // rotation.
    prompt.Clear();
    Run(ID_IMAGE_ROTATE90);
    ASSERT_EQ(prompt.GetShown().size(), 1u);
    EXPECT_NE(prompt.GetShown()[0].text.find("odd.webp"), std::string::npos)
        << prompt.GetShown()[0].text;
    EXPECT_NE(fixtures::ReadFile(folder.File("c.jpg")), before);
    EXPECT_EQ(doc.GetHistory().GetUndoName(), "Rotate");
    ASSERT_TRUE(doc.Undo());
    // Undo must restore the file byte for byte, not merely turn the picture back.
    EXPECT_EQ(fixtures::ReadFile(folder.File("c.jpg")), before);
    EXPECT_FALSE(doc.GetHistory().CanUndo()) << "one step for the whole selection";
    ASSERT_TRUE(doc.Redo());
    EXPECT_NE(fixtures::ReadFile(folder.File("c.jpg")), before);
    // Five JPEGs and odd.webp: the selection outlasts the rotation, the undo and the redo,
    // including the picture that could not be turned.
    EXPECT_EQ(Selected().size(), 6u);
}

// An undone delete leaves a redo waiting. Deleting the same picture permanently has to discard it,
// as the redo would have no picture left to act on.
TEST_F(OutOfNameOrder, NoRedoOfADeleteOnceThePictureIsDeletedForGood) {
    SelectOnly("b");
    prompt.QueueAnswer(PromptAnswer::Yes);
    Run(ID_IMAGE_DELETE);
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.GetHistory().CanRedo());
    // Selected again because the delete emptied the selection and its undo does not refill it.
    SelectOnly("b");
    prompt.QueueAnswer(PromptAnswer::Yes);
    Run(ID_IMAGE_DELETE_PERMANENTLY);
    EXPECT_FALSE(doc.GetHistory().CanRedo());
}

} // namespace
