// The rating and label keys of the list and of the image window: one step of the history per
// press, a text field's digits left to it, and the marks drawn on the thumbnails.
#include "CatalogueListFixture.h"
#include "GuiCatalogue.h"

#include "views/CImageViewer.h"
#include "views/ListSettings.h"
#include "views/PictureCanvas.h"
#include "views/Resource.h"
#include "views/TagMarks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QStringListModel>
#include <QTreeView>

namespace {

// Sends keys to the list as a user would and reads the result from the pictures themselves, so a
// test sees what was stored and not only what is drawn.
class TagKeysInTheList : public CatalogueList {
protected:
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The focus goes to the list first, since a key that reaches a text field belongs to that
        // field.
        view->GetItemView()->setFocus();
        QTest::keyClick(view->GetItemView(), key, modifiers);
    }
    const PictureTags& Tags(const std::string& baseName) const {
        return catalogue->Picture(baseName)->GetTags();
    }
};

TEST_F(TagKeysInTheList, EachPressIsOneStepForTheWholeSelection) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    Select("a");
    // Adds to the selection, so the keys below act on both a and b, while c shows that other
    // pictures stay as they were.
    Select("b");
    Press(Qt::Key_4);
    EXPECT_EQ(Tags("a").rating, 4);
    EXPECT_EQ(Tags("b").rating, 4);
    EXPECT_EQ(Tags("c").rating, 0);
    EXPECT_TRUE(catalogue->doc.IsModified());
    Press(Qt::Key_8);
    EXPECT_EQ(Tags("a").label, ColourLabel::Green);
    EXPECT_EQ(catalogue->doc.GetHistory().GetUndoName(), "Label");
    // The same label again takes it away, as a reject does.
    Press(Qt::Key_8);
    EXPECT_EQ(Tags("b").label, ColourLabel::None);
    // A reject is stored in the rating, so it replaces the 4. The second X therefore leads to 0,
    // no rating, and not back to 4; only undo brings the 4 back.
    Press(Qt::Key_X);
    EXPECT_EQ(Tags("a").rating, PictureTags::kRejected);
    Press(Qt::Key_X);
    EXPECT_EQ(Tags("a").rating, 0);

    // The five presses made five steps, whatever number of pictures each one changed. Two undos
    // pass both X steps and give 4 again for a and b together, and the third brings the green
    // label back.
    ASSERT_TRUE(catalogue->doc.Undo()); // the second X
    ASSERT_TRUE(catalogue->doc.Undo()); // the first X
    EXPECT_EQ(Tags("a").rating, 4);
    EXPECT_EQ(Tags("b").rating, 4);
    ASSERT_TRUE(catalogue->doc.Undo()); // the second 8
    EXPECT_EQ(Tags("b").label, ColourLabel::Green);
    EXPECT_TRUE(catalogue->prompt.Texts().empty());
}

TEST_F(TagKeysInTheList, KeysWithCtrlAndTheLabelEditorsDigitsAreLeftAlone) {
    Open({"a.jpg"});
    Select("a");
    // Ctrl+1 must not be taken for the plain digit, which would rate the picture 1.
    Press(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(Tags("a").rating, 0);
    view->GetItemView()->edit(Item("a"));
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // The 5 is typed while a is still selected, so a list that took the digit would rate the
    // picture 5.
    QTest::keyClicks(editor, "Pier 5");
    EXPECT_EQ(editor->text(), "Pier 5");
    EXPECT_EQ(Tags("a").rating, 0);
    // The editor is still open and its text not yet accepted, so there is no step to undo either.
    EXPECT_FALSE(catalogue->doc.GetHistory().CanUndo());
}

TEST_F(TagKeysInTheList, WithNothingSelectedAKeyChangesNothing) {
    Open({"a.jpg"});
    // The list has the focus here, but the keys work on the selection, and an empty one must leave
    // the document unmodified.
    Press(Qt::Key_3);
    EXPECT_EQ(Tags("a").rating, 0);
    EXPECT_FALSE(catalogue->doc.IsModified());
}

TEST_F(TagKeysInTheList, TheFilterShowsOnlyWhatItsTagChoicesLetThrough) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    PictureTags tags;
    tags.rating = 4;
    tags.keywords = {"Places|Norway|Bergen"};
    // The tags are set directly on the pictures, without keys or history, as only the filter is
    // under test.
    catalogue->Picture("a")->SetTags(tags);
    tags = {};
    tags.rating = PictureTags::kRejected;
    tags.label = ColourLabel::Red;
    catalogue->Picture("b")->SetTags(tags);
    ASSERT_TRUE(view->GetCommands().Run(ID_VIEW_FILTER));
    // The fields are found by their object names, so renaming one in the view makes the assertion
    // below fail.
    auto* rating = view->findChild<QComboBox*>("TagFilterRating");
    auto* rejects = view->findChild<QCheckBox*>("TagFilterHideRejects");
    auto* label = view->findChild<QComboBox*>("TagFilterLabel");
    auto* keyword = view->findChild<QLineEdit*>("TagFilterKeyword");
    ASSERT_TRUE(rating && rejects && label && keyword);
    EXPECT_TRUE(keyword->isVisible());
    rejects->setChecked(true);
    // Only b is a reject. c has no rating, which is not the same, and stays.
    EXPECT_EQ(FileColumn(), (QStringList{"a", "c"}));
    rating->setCurrentIndex(4); // four stars or more
    EXPECT_EQ(FileColumn(), QStringList{"a"});
    // Index 0 lets every rating through. Both earlier choices are undone, or b, a reject, could
    // not show up for its label.
    rating->setCurrentIndex(0);
    rejects->setChecked(false);
    label->setCurrentIndex(1); // red
    EXPECT_EQ(FileColumn(), QStringList{"b"});
    label->setCurrentIndex(0);
    // The case is ignored, and a level matches what lies below it: "places|norway" finds
    // "Places|Norway|Bergen".
    QTest::keyClicks(keyword, "places|norway");
    EXPECT_EQ(FileColumn(), QStringList{"a"});
    // Digits typed there are the keyword's, not a rating.
    QTest::keyClicks(keyword, "5");
    EXPECT_EQ(catalogue->Picture("a")->GetTags().rating, 4);
    // The completion offers the catalogue's keywords and the levels above them.
    const auto* offered = qobject_cast<QStringListModel*>(keyword->completer()->model());
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->stringList(),
              (QStringList{"Places", "Places|Norway", "Places|Norway|Bergen"}));
    // Hidden, the filter lets every picture through again.
    QTest::keyClick(view->findChild<QLineEdit*>("ListFilter"), Qt::Key_Escape);
    EXPECT_EQ(FileColumn(), (QStringList{"a", "b", "c"}));
    // The filter must be emptied as well as hidden, or pictures would be missing with no field on
    // the screen to tell why.
    EXPECT_TRUE(view->GetModel()->GetTagFilter().IsEmpty());
}

TEST_F(TagKeysInTheList, WidthsSavedBeforeTheTagColumnsAreKept) {
    TempDir dir;
    QSettings settings(dir.File("vel.ini").c_str(), QSettings::IniFormat);
    // The store is set before the list is opened, so that the saved widths are there for the
    // report to use.
    ListSettings::SetStore(&settings);
    // Four widths, 71 to 74, for a report that now has more columns than that.
    ListSettings::SaveColumnWidths({71, 72, 73, 74});
    Open({"a.jpg"});
    view->SetViewType(CVelView::ViewType::Report);
    QApplication::processEvents();
    auto* report = qobject_cast<QTreeView*>(view->GetItemView());
    ASSERT_NE(report, nullptr);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(report->columnWidth(column), 71 + column);
    // A column with no saved width must get one of its own; at 0 the user would not see that it
    // exists.
    EXPECT_GT(report->columnWidth(PictureListModel::KeywordsColumn), 0);
    // The store is a pointer to a local object, so it has to be taken back before that object goes
    // at the end of the test.
    ListSettings::SetStore(nullptr);
}

TEST(TagKeysInTheImageWindow, RateAndLabelThePictureShown) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg"});
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("b")));
    viewer->GetCanvas()->setFocus();
    // The digits are split as in the list: 5 is still a rating, and 6 is the first of the labels,
    // red.
    QTest::keyClick(viewer->GetCanvas(), Qt::Key_5);
    QTest::keyClick(viewer->GetCanvas(), Qt::Key_6);
    EXPECT_EQ(catalogue.Picture("b")->GetTags().rating, 5);
    EXPECT_EQ(catalogue.Picture("b")->GetTags().label, ColourLabel::Red);
    // The status line shows them, where no cell does.
    EXPECT_TRUE(viewer->GetStatusText().endsWith(", " + TagMarks::RatingText(5) + ", Red"))
        << viewer->GetStatusText().toStdString();
    // The picture next to it in the catalogue keeps its empty tags, so the keys reach only the one
    // shown.
    EXPECT_EQ(catalogue.Picture("a")->GetTags(), PictureTags{});
}

TEST(TagMarks, StarsForTheRatingAndACrossForAReject) {
    // No rating gives no text at all rather than five hollow stars. Any other rating fills up to
    // five: 3 gives three full and two hollow ones.
    EXPECT_EQ(TagMarks::RatingText(0), "");
    EXPECT_EQ(TagMarks::RatingText(3), QString::fromUtf8("\u2605\u2605\u2605\u2606\u2606"));
    EXPECT_EQ(TagMarks::RatingText(-1), QString::fromUtf8("\u2715 Rejected"));
    // An invalid colour is how "no label" is told apart from a label that has one.
    EXPECT_FALSE(TagMarks::LabelColour(ColourLabel::None).isValid());
    EXPECT_TRUE(TagMarks::LabelColour(ColourLabel::Purple).isValid());
}

TEST_F(TagKeysInTheList, TheThumbnailShowsTheStarsAndTheLabel) {
    Open({"a.jpg"});
    const QImage before = view->GetItemView()->viewport()->grab().toImage();
    Select("a");
    Press(Qt::Key_5);
    Press(Qt::Key_9);
    // The first image was taken with nothing selected. Without this the highlight alone could make
    // the two images differ.
    view->GetSelectionModel()->clearSelection();
    QApplication::processEvents();
    const QImage after = view->GetItemView()->viewport()->grab().toImage();
    // The foot of the cell is darkened, and a blue dot stands at its right.
    const QRect cell = ItemRect("a");
    int blue = 0;
    // Only the first kCellSize rows of the item are searched, which leaves out whatever it draws
    // below them.
    for (int y = cell.top(); y < cell.top() + PictureListModel::kCellSize; ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor colour = after.pixelColor(x, y);
            // The limits accept a strong blue and pass over the paler pixels at the dot's edge, so
            // the count asks for just more than 10.
            if (colour.blue() > 180 && colour.red() < 90 && colour.green() < 150)
                ++blue;
        }
    EXPECT_GT(blue, 10);
    EXPECT_NE(before, after);
}

TEST_F(TagKeysInTheList, TheReportShowsAndSortsByRatingLabelAndKeywords) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    PictureTags tags;
    tags.rating = 2;
    tags.keywords = {"Places|France|Paris", "beach"};
    catalogue->Picture("a")->SetTags(tags);
    tags = {};
    tags.rating = 5;
    tags.label = ColourLabel::Yellow;
    catalogue->Picture("b")->SetTags(tags);
    tags = {};
    tags.rating = PictureTags::kRejected;
    catalogue->Picture("c")->SetTags(tags);
    // Reads a column from top to bottom in the order shown at that moment, so its result changes
    // with each sort below.
    const auto column = [&](int column) {
        QStringList texts;
        for (int row = 0; row < Model().rowCount(); ++row)
            texts << Model().index(row, column).data().toString();
        return texts;
    };
    EXPECT_EQ(Model()
                  .headerData(PictureListModel::RatingColumn, Qt::Horizontal, Qt::DisplayRole)
                  .toString(),
              "Rating");
    EXPECT_EQ(column(PictureListModel::LabelColumn), (QStringList{"", "Yellow", ""}));
    EXPECT_EQ(column(PictureListModel::KeywordsColumn),
              (QStringList{"Places|France|Paris, beach", "", ""}));
    // The best first on the first click, the rejects last.
    Model().sort(PictureListModel::RatingColumn, Qt::AscendingOrder);
    // Ascending on this column means 5, 2, reject, so the order is b, a, c. Descending, further
    // down, gives exactly the reverse.
    EXPECT_EQ(FileColumn(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(
        column(PictureListModel::RatingColumn),
        (QStringList{TagMarks::RatingText(5), TagMarks::RatingText(2), TagMarks::RatingText(-1)}));
    Model().sort(PictureListModel::LabelColumn, Qt::AscendingOrder);
    // Only b has a label. The order of the two without one is left open, so just the first row is
    // compared.
    EXPECT_EQ(FileColumn().front(), "b");
    Model().sort(PictureListModel::RatingColumn, Qt::DescendingOrder);
    EXPECT_EQ(FileColumn(), (QStringList{"c", "a", "b"}));
    // View > Sort by Rating, in every mode.
    ASSERT_TRUE(view->GetCommands().Run(ID_VIEW_SORT_NAME));
    EXPECT_EQ(FileColumn(), (QStringList{"a", "b", "c"}));
    ASSERT_TRUE(view->GetCommands().Run(ID_VIEW_SORT_RATING));
    EXPECT_EQ(FileColumn(), (QStringList{"b", "a", "c"}));
    // The states are read after a refresh, and the mark must have moved from Name to Rating, not
    // been added to it.
    view->GetCommands().Refresh();
    EXPECT_TRUE(view->GetCommands().GetState(ID_VIEW_SORT_RATING).checked);
    EXPECT_FALSE(view->GetCommands().GetState(ID_VIEW_SORT_NAME).checked);
}

} // namespace
