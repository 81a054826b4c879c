/*
 * Runs the list of a catalogue's pictures against real files in a temporary directory and checks
 * what it shows, edits, deletes, renames and opens. A test opens a catalogue with the files it
 * names, then acts through mouse, keys or menu commands, and reads the result from the model, the
 * document, the directory and the recorded prompts. Answers to prompts and dialogs are set up
 * before the command that asks for them. Pictures are looked up by base name, so a renamed one is
 * found under its new name.
 */
#include "CatalogueListFixture.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "views/CImageViewer.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"
#include "views/ShownCaption.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The underscore tells lower case from upper: its code 95 lies before "a" (97) but after "A" (65),
// so comparing capitals would put "_x" last.
TEST_F(CatalogueList, SortsByBaseNameWithLettersComparedAsLowerCase) {
    Open({"b.jpg", "A.jpg", "_x.jpg", "c.jpg"});
    EXPECT_EQ(FileColumn(), QStringList({"_x", "A", "b", "c"}));
    EXPECT_EQ(ShownCaption(*view).toStdString(), catalogue->dir.Path());
}

// The catalogue starts empty and is scanned once the files are written, since the fixture's own
// Open isn't used here. Plain byte order would put "Z" (90) before "a" (97); the expected order
// has it last.
TEST_F(CatalogueList, SortsGifsAmongJpegs) {
    GuiCatalogue files({});
    fixtures::WriteSimpleGif(files.dir.File("m.gif"), 20, 10);
    fixtures::WriteJpeg(files.dir.File("Z.jpg"), 20, 10);
    fixtures::WriteJpeg(files.dir.File("a.jpg"), 20, 10);
    files.doc.ScanDirectory();
    CVelView list;
    files.doc.AddView(&list);
    list.OnInitialUpdate();
    QStringList names;
    for (int row = 0; row < list.GetModel()->rowCount(); ++row)
        names << list.GetModel()->index(row, PictureListModel::FileColumn).data().toString();
    EXPECT_EQ(names, QStringList({"a", "m", "Z"}));
    // The list is a local that the document has been given, so the link is cut before the list
    // goes out of scope.
    list.DetachFromDocument();
}

TEST_F(CatalogueList, LabelIsTheDescriptionOnOneLine) {
    Open({"a.jpg"});
    catalogue->Picture("a")->SetDescription("Dunes\r\nwith the\nwind");
    // A "\r\n" pair counts as one break and gives one space, not two.
    EXPECT_EQ(Item("a").data().toString(), "Dunes with the wind");
    const QModelIndex description = Item("a").siblingAtColumn(PictureListModel::DescriptionColumn);
    EXPECT_EQ(description.data().toString(), "Dunes with the wind");
    EXPECT_EQ(description.data(Qt::ToolTipRole).toString(), "Dunes\nwith the\nwind");
    // An invalid value leaves the text colour to the view.
    EXPECT_FALSE(Item("a").data(Qt::ForegroundRole).isValid());
}

TEST_F(CatalogueList, ClickOnTheCurrentItemsLabelEditsItOnceNoDoubleClickCanFollow) {
    Open({"a.jpg", "b.jpg"});
    catalogue->Picture("a")->SetDescription("old");
    // The first click picks the item; only a click on the item already picked edits.
    Click(LabelPoint("a"));
    EXPECT_FALSE(view->IsEditPending());
    Click(IconPoint("a"));
    EXPECT_FALSE(view->IsEditPending());
    Click(LabelPoint("a"));
    EXPECT_TRUE(view->IsEditPending());
    // The editor opens only after a delay, so this polls for it instead of checking once.
    QTRY_VERIFY(OpenEditor() != nullptr);
    EXPECT_EQ(OpenEditor()->text(), "old");
}

TEST_F(CatalogueList, ClickElsewhereBeforeEditingStartsCancelsTheEdit) {
    Open({"a.jpg", "b.jpg"});
    Click(IconPoint("a"));
    Click(LabelPoint("a"));
    ASSERT_TRUE(view->IsEditPending());
    // This point has to lie inside the viewport but clear of both items.
    Click(QPoint(690, 490));
    EXPECT_FALSE(view->IsEditPending());
    // The wait is 50 ms longer than the double-click interval, so an edit that was still pending
    // would have opened its editor by now.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(OpenEditor(), nullptr);
}

TEST_F(CatalogueList, DoubleClickOnTheCurrentLabelOpensInsteadOfEditing) {
    Open({"a.jpg", "b.jpg"});
    Click(IconPoint("a"));
    // The single click on the label of the current item is what would start an edit; the double
    // click that follows has to take it back.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, LabelPoint("a"));
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, LabelPoint("a"));
    // The host records one entry for each request to open, so a size of 1 also shows that the
    // double click didn't ask twice.
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], std::vector<CPicture*>{catalogue->Picture("a")});
    EXPECT_FALSE(view->IsEditPending());
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(OpenEditor(), nullptr);
}

TEST_F(CatalogueList, ReportModeEditsOnlyFromTheImageColumn) {
    Open({"a.jpg", "b.jpg"});
    catalogue->Picture("a")->SetDescription("old");
    view->GetCommands().Run(ID_VIEW_REPORT);
    QApplication::processEvents();
    const QRect label = ItemRect("a");
    // The rectangle is taken from the same row's file column, as the plain item stands for the
    // image column, which holds the description.
    const QRect file =
        view->GetItemView()->visualRect(Item("a").siblingAtColumn(PictureListModel::FileColumn));
    Click(file.center());
    EXPECT_EQ(SelectedCount(), 1);
    // The row is already selected by now, so this is the click that would edit if it fell on the
    // description.
    Click(file.center());
    EXPECT_EQ(OpenEditor(), nullptr);
    Click(label.center());
    QTRY_VERIFY(OpenEditor() != nullptr);
    EXPECT_EQ(OpenEditor()->text(), "old");
    // The editor is closed before the next click, so that click acts on the list alone.
    QTest::keyClick(OpenEditor(), Qt::Key_Escape);
    QApplication::processEvents();
    // Five pixels above the bottom edge is empty space below the two rows, where a click clears
    // the selection.
    Click(QPoint(10, Viewport()->height() - 5));
    EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(CatalogueList, LabelEditThatChangesTheTextMarksTheCatalogueModified) {
    Open({"a.jpg"});
    catalogue->Picture("a")->SetDescription("old");
    // Calling edit directly skips the clicks and their delay.
    view->GetItemView()->edit(Item("a"));
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // With the old text selected, typing replaces it instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Harbour at dawn");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates queue the commit that Return causes, so events must run before the
    // description is read.
    QApplication::processEvents();
    EXPECT_EQ(catalogue->Picture("a")->GetDescription(), "Harbour at dawn");
    EXPECT_TRUE(catalogue->doc.IsModified());
}

TEST_F(CatalogueList, LabelEditLeftAsItWasOrCancelledChangesNothing) {
    Open({"a.jpg"});
    catalogue->Picture("a")->SetDescription("two\nlines");
    // The editor has a single line, so it is given the break as a space.
    EXPECT_EQ(Item("a").data(Qt::EditRole).toString(), "two lines");
    // Handing back the text as it was shown succeeds but stores nothing. Were it written, merely
    // opening and closing the editor would turn "two\nlines" into "two lines" and mark the
    // catalogue modified.
    EXPECT_TRUE(Model().setData(Item("a"), "two lines", Qt::EditRole));
    EXPECT_EQ(catalogue->Picture("a")->GetDescription(), "two\nlines");
    EXPECT_FALSE(catalogue->doc.IsModified());

    view->GetItemView()->edit(Item("a"));
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "typed");
    // Escape drops what was typed, so neither the description nor the modified flag may change.
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(catalogue->Picture("a")->GetDescription(), "two\nlines");
    EXPECT_FALSE(catalogue->doc.IsModified());
}

TEST_F(CatalogueList, DeleteAsksForEverySelectedPictureAndNoKeepsThemAll) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    Select("a");
    Select("c");
    // The answer is queued first because the command asks while it runs.
    catalogue->prompt.QueueAnswer(PromptAnswer::No);
    view->GetCommands().Run(ID_IMAGE_DELETE);
    ASSERT_EQ(catalogue->prompt.GetShown().size(), 1u);
    EXPECT_EQ(catalogue->prompt.GetShown()[0].text,
              "Move these 2 images to the Trash?\n\na.jpg\nc.jpg");
    // No is the default button, so a hasty Return keeps the files.
    EXPECT_EQ(catalogue->prompt.GetShown()[0].buttons, PromptButtons::YesNoDefaultNo);
    EXPECT_EQ(Model().rowCount(), 3);
    EXPECT_TRUE(fixtures::Exists(catalogue->dir.File("a.jpg")));

    // The selection outlives the No, so the same command now deletes a and c without selecting
    // them again.
    catalogue->prompt.QueueAnswer(PromptAnswer::Yes);
    view->GetCommands().Run(ID_IMAGE_DELETE);
    EXPECT_EQ(FileColumn(), QStringList({"b"}));
    EXPECT_FALSE(fixtures::Exists(catalogue->dir.File("a.jpg")));
    EXPECT_FALSE(fixtures::Exists(catalogue->dir.File("c.jpg")));
    EXPECT_TRUE(fixtures::Exists(catalogue->dir.File("b.jpg")));
}

TEST_F(CatalogueList, EmptyCatalogueHasNoItemsAndNothingToDelete) {
    Open({});
    EXPECT_EQ(Model().rowCount(), 0);
    view->GetCommands().Run(ID_IMAGE_DELETE);
    EXPECT_EQ(catalogue->prompt.Texts(),
              std::vector<std::string>{"Please select an image to delete."});
}

TEST_F(CatalogueList, DeleteRemovesTheItemAndClosesOnlyTheMatchingImageWindow) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    QMdiArea area;
    area.show();
    // A QPointer turns null when its window is destroyed, which lets the test ask afterwards which
    // of the two windows is gone.
    QPointer<QMdiSubWindow> frameB = OpenViewerFrame(area, catalogue->doc, catalogue->Picture("b"));
    QPointer<QMdiSubWindow> frameC = OpenViewerFrame(area, catalogue->doc, catalogue->Picture("c"));
    // The slot is looked up now, as the picture can't be found by name once it is deleted.
    const int slotB = catalogue->doc.FindSlot(catalogue->Picture("b"));
    Select("b");
    catalogue->prompt.QueueAnswer(PromptAnswer::Yes);
    view->GetCommands().Run(ID_IMAGE_DELETE);
    // A window closed through deleteLater is destroyed only when its deferred delete event is
    // delivered; this delivers it at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(catalogue->prompt.Texts(), std::vector<std::string>{"Move \"b.jpg\" to the Trash?"});
    EXPECT_EQ(FileColumn(), QStringList({"a", "c"}));
    // The slot stays behind empty; the pictures after it don't move up.
    EXPECT_EQ(catalogue->doc.GetPicture(slotB), nullptr);
    EXPECT_FALSE(fixtures::Exists(catalogue->dir.File("b.jpg")));
    EXPECT_TRUE(frameB.isNull());
    ASSERT_FALSE(frameC.isNull());
    EXPECT_EQ(ViewerOf(frameC)->GetPicture(), catalogue->Picture("c"));
}

TEST_F(CatalogueList, NewListAfterADeletionKeepsTheSlots) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    // Rows and slots part ways after a deletion: c moves up to row 1 of the new list, but must
    // keep the slot noted here. Anything that holds a slot number would otherwise point at another
    // picture.
    const int slotC = catalogue->doc.FindSlot(catalogue->Picture("c"));
    catalogue->doc.DeletePicture(catalogue->Picture("a"), nullptr);
    CVelView second;
    catalogue->doc.AddView(&second);
    second.OnInitialUpdate();
    ASSERT_EQ(second.GetModel()->rowCount(), 2);
    EXPECT_EQ(second.GetModel()->index(1, 0).data(PictureListModel::SlotRole).toInt(), slotC);
    // The list that was open already has dropped its row as well.
    EXPECT_EQ(Model().rowCount(), 2);
    second.DetachFromDocument();
}

TEST_F(CatalogueList, RenameThroughImageInformationResortsAndRetitlesEveryImageWindow) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    ScriptedDialogs dialogs;
    // Stands in for the user in the dialog: it fills in a new name without the extension, and
    // returning true accepts it.
    dialogs.onImage = [](ImageInfoFields& fields) {
        fields.fileName = "zebra";
        return true;
    };
    QMdiArea area;
    area.show();
    QMdiSubWindow* frameA = OpenViewerFrame(area, catalogue->doc, catalogue->Picture("a"));
    QMdiSubWindow* frameB = OpenViewerFrame(area, catalogue->doc, catalogue->Picture("b"));
    Select("a");
    // A double click in the image window brings up Image Information for its picture.
    QTest::mouseDClick(ViewerOf(frameA), Qt::LeftButton, {}, QPoint(5, 5));
    // The renamed picture moves from the first row to the last.
    EXPECT_EQ(FileColumn(), QStringList({"b", "c", "zebra"}));
    EXPECT_EQ(ShownCaption(*frameA), "zebra");
    EXPECT_EQ(ShownCaption(*frameB), "b");
    EXPECT_TRUE(fixtures::Exists(catalogue->dir.File("zebra.jpg")));
    // The selection follows the renamed item to its new place.
    EXPECT_EQ(view->GetSelectedPictures(), std::vector<CPicture*>{catalogue->Picture("zebra")});
}

// The document returns what the rename could not do; the image window, the shell, shows it.
TEST_F(CatalogueList, ARefusedRenameThroughImageInformationIsShownByTheImageWindow) {
    Open({"a.jpg", "b.jpg"});
    ScriptedDialogs dialogs;
    // The name b is taken: with the extension kept, it leads to b.jpg, which exists.
    dialogs.onImage = [](ImageInfoFields& fields) {
        fields.fileName = "b";
        return true;
    };
    QMdiArea area;
    area.show();
    QMdiSubWindow* frameA = OpenViewerFrame(area, catalogue->doc, catalogue->Picture("a"));
    QTest::mouseDClick(ViewerOf(frameA), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(catalogue->prompt.Texts(),
              std::vector<std::string>{"Could not rename file '" + catalogue->dir.File("a.jpg") +
                                       "' to '" + catalogue->dir.File("b.jpg") +
                                       "'\n\nFile exists already."});
    // After the refusal the caption and the list both still carry the old name.
    EXPECT_EQ(ShownCaption(*frameA), "a");
    EXPECT_EQ(FileColumn(), QStringList({"a", "b"}));
}

TEST_F(CatalogueList, OpenPassesTheSelectedPicturesInListOrder) {
    Open({"c.jpg", "a.jpg", "b.jpg"});
    // With nothing selected the command asks the host for nothing.
    view->GetCommands().Run(ID_IMAGE_OPEN);
    EXPECT_TRUE(host.opened.empty());
    // The pictures are selected in the order c, a, so the expected a, c can only come from the
    // rows.
    Select("c");
    Select("a");
    view->GetCommands().Run(ID_IMAGE_OPEN);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0],
              (std::vector<CPicture*>{catalogue->Picture("a"), catalogue->Picture("c")}));
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, IconPoint("b"));
    EXPECT_EQ(host.opened.size(), 2u);
}

TEST_F(CatalogueList, ModesShareTheSelectionAndTheShownModeChangesNothing) {
    Open({"a.jpg", "b.jpg"});
    Select("b");
    // Kept to compare by address: choosing the mode already shown must not swap the widget or lose
    // the selection.
    QAbstractItemView* icons = view->GetItemView();
    view->GetCommands().Run(ID_VIEW_ICON);
    EXPECT_EQ(view->GetItemView(), icons);
    EXPECT_EQ(SelectedCount(), 1);

    view->GetCommands().Run(ID_VIEW_REPORT);
    // The report is a tree view of its own and the other modes use a list view, so the selection
    // must carry over from one widget to the other.
    auto* report = qobject_cast<QTreeView*>(view->GetItemView());
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Image");
    EXPECT_EQ(Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "File");
    EXPECT_EQ(Model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Description");
    EXPECT_EQ(view->GetSelectedPictures(), std::vector<CPicture*>{catalogue->Picture("b")});
    // Text only outside the icon mode.
    EXPECT_FALSE(Item("a").data(Qt::DecorationRole).isValid());

    // Only b gets a label, so equal sizes below mean that the text doesn't set an item's size.
    catalogue->Picture("b")->SetDescription("A long description of the second picture");
    for (int id : {ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_ICON}) {
        view->GetCommands().Run(id);
        EXPECT_NE(qobject_cast<QListView*>(view->GetItemView()), nullptr);
        EXPECT_EQ(SelectedCount(), 1);
        // Items are as wide as their cells, though the first label is empty.
        EXPECT_GT(ItemRect("b").width(), 100) << id;
        EXPECT_EQ(ItemRect("b").size(), ItemRect("a").size()) << id;
    }
    // The loop ends in the icon mode, so the picture is back at its full 100 by 100.
    EXPECT_EQ(Item("a").data(Qt::DecorationRole).value<QPixmap>().size(), QSize(100, 100));
}

TEST_F(CatalogueList, IconModeAfterListModeRunsInRowsAgain) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    // These places in the first icon layout are what each return from another mode is measured
    // against.
    const QRect first = ItemRect("a");
    const QRect second = ItemRect("b");
    // Unless b starts out beside a, the comparison couldn't tell rows from columns.
    ASSERT_GT(second.left(), first.left());
    EXPECT_EQ(second.top(), first.top());
    for (int id : {ID_VIEW_LIST, ID_VIEW_SMALLICON, ID_VIEW_REPORT}) {
        view->GetCommands().Run(id);
        view->GetCommands().Run(ID_VIEW_ICON);
        QApplication::processEvents();
        EXPECT_EQ(ItemRect("a"), first) << id;
        EXPECT_EQ(ItemRect("b"), second) << id;
    }
}

TEST_F(CatalogueList, ContextMenuOffersOpenTheTurnsAndBothDeletes) {
    Open({"a.jpg"});
    QMenu menu;
    // Fills a menu without showing it, so the test isn't held up by a popup.
    view->FillContextMenu(menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(texts,
              QStringList({"Open", "-", "Rotate 90 Right", "Rotate 180 Right", "Rotate 270 Right",
                           "-", "Flip X", "Flip Y", "-", "Delete", "Delete Permanently"}));
    // The turns wait for a selection; each delete with nothing selected says what it needs.
    for (int turn : {2, 3, 4, 6, 7})
        EXPECT_FALSE(menu.actions()[turn]->isEnabled()) << texts[turn].toStdString();
    for (QAction* action : {menu.actions()[9], menu.actions()[10]}) {
        // Cleared for each action, so the text compared is the one that this delete has just
        // caused.
        catalogue->prompt.Clear();
        action->trigger();
        EXPECT_EQ(catalogue->prompt.Texts(),
                  std::vector<std::string>{"Please select an image to delete."})
            << action->text().toStdString();
    }
}

// Pixels of the highlight colour in the top row of the item's thumbnail area.
int HighlightPixelsAtTheTop(const QImage& shot, const QRect& item, const QColor& highlight) {
    int count = 0;
    // Covers six rows of the image. QRect::right() is the last column inside the rectangle, hence
    // the "<=" below: an item 100 wide can give at most 600.
    for (int y = item.top(); y < item.top() + 6; ++y) {
        for (int x = item.left(); x <= item.right(); ++x)
            count += shot.pixelColor(x, y) == highlight ? 1 : 0;
    }
    return count;
}

TEST_F(CatalogueList, SelectedThumbnailIsFramedEvenWithoutALabel) {
    Open({"a.jpg", "b.jpg"});
    Select("a");
    QApplication::processEvents();
    const QImage shot = Viewport()->grab().toImage();
    const QColor highlight = Viewport()->palette().color(QPalette::Active, QPalette::Highlight);
    const qreal ratio = shot.devicePixelRatio();
    // The grabbed image counts device pixels and the item rectangles logical ones. At a ratio of
    // 2, an item at (10, 0) of 100 by 100 is found at (20, 0) with 200 by 200.
    const auto device = [ratio](QRect rect) {
        return QRect(rect.topLeft() * ratio, rect.size() * ratio);
    };
    // More than 50 pixels of exactly this colour make a frame; the neighbour that isn't selected
    // must have none.
    EXPECT_GT(HighlightPixelsAtTheTop(shot, device(ItemRect("a")), highlight), 50);
    EXPECT_EQ(HighlightPixelsAtTheTop(shot, device(ItemRect("b")), highlight), 0);
}

TEST_F(CatalogueList, SelectedThumbnailsKeepTheirColours) {
    Open({"a.jpg"});
    bool ready = false;
    // Connected before the events below are run, so that a bitmap finished during them is noticed.
    QObject::connect(&Model(), &PictureListModel::ThumbnailReady, [&ready] { ready = true; });
    QApplication::processEvents();
    // Gives the background work up to 200 times 10 ms, about two seconds, before the test fails.
    for (int tries = 0; !ready && tries < 200; ++tries)
        QTest::qWait(10);
    ASSERT_TRUE(ready) << "the list bitmap is decoded in the background";
    const auto middle = [this] {
        QApplication::processEvents();
        const QImage shot = Viewport()->grab().toImage();
        return shot.pixelColor(IconPoint("a") * shot.devicePixelRatio());
    };
    // Taken only once the bitmap is there; otherwise its arrival could change the colour between
    // the two samples and look like a tint.
    const QColor unselected = middle();
    view->GetSelectionModel()->select(Model().index(0, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(middle(), unselected) << "no tint of the highlight over the picture";
}

} // namespace

namespace {

TEST_F(CatalogueList, SmallIconModeDrawsSmallThumbnailsBesideTheLabels) {
    Open({"a.jpg"});
    ASSERT_TRUE(view->GetCommands().Run(ID_VIEW_SMALLICON));
    const QPixmap cell = Model().index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
    ASSERT_FALSE(cell.isNull());
    // The size is compared without the device pixel ratio, so it holds on a dense display, where
    // the pixmap has more pixels.
    EXPECT_EQ(cell.deviceIndependentSize().toSize(),
              QSize(PictureListModel::kSmallIconSide, PictureListModel::kSmallIconSide));
    ASSERT_TRUE(view->GetCommands().Run(ID_VIEW_LIST));
    EXPECT_FALSE(Model().index(0, 0).data(Qt::DecorationRole).isValid()) << "text alone";
}

TEST_F(CatalogueList, ListModeColumnsAreAsWideAsTheLongestLabel) {
    Open({"a.jpg", "b.jpg"});
    const std::string longest = "The harbour of Saint-Malo at low tide, with the boats";
    // The text is set through the document, before the list mode is chosen, so the first width
    // comes from a label that was already there.
    catalogue->doc.DescribePicture(catalogue->Picture("b"), longest);
    ASSERT_TRUE(view->GetCommands().Run(ID_VIEW_LIST));
    QApplication::processEvents();
    // Measured in the view's own font, so the limit follows the desktop's settings. The cell must
    // be wider than the bare text.
    const int text =
        view->GetItemView()->fontMetrics().horizontalAdvance(QString::fromStdString(longest));
    auto* list = qobject_cast<QListView*>(view->GetItemView());
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->gridSize().width(), text);
    // A longer one widens them once it is there.
    catalogue->doc.DescribePicture(catalogue->Picture("a"), longest + " and the ferry");
    QApplication::processEvents();
    // The added words must widen the cells by more than 20 pixels beyond the first text, so a
    // little spare room in the old width doesn't pass for growth.
    EXPECT_GT(list->gridSize().width(), text + 20);
}

} // namespace

namespace {

TEST_F(CatalogueList, TheLabelEditorStaysWithinItsItemHoweverLongTheText) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    view->GetItemView()->edit(Item("a"));
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // The text is far longer than the cell, which would tempt an editor that grows with its
    // contents to spread over b.
    QTest::keyClicks(editor, "A long description typed over the label, longer than the cell");
    QApplication::processEvents();
    // The editor's geometry and the item rectangles are compared directly, as both are measured in
    // the viewport.
    EXPECT_FALSE(editor->geometry().intersects(ItemRect("b")));
    EXPECT_GE(editor->geometry().left(), ItemRect("a").left());
    EXPECT_LE(editor->geometry().right(), ItemRect("a").right());
    // A filled background keeps the label underneath from showing through the editor.
    EXPECT_TRUE(editor->autoFillBackground());
}

} // namespace
