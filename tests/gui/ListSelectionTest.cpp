/*
 * Sends real mouse and key events to the picture list and checks which pictures end up selected
 * and what a command then does with them. A table of gestures feeds one parameterised test: it
 * opens four pictures, sets up a selection, performs the gesture, compares the view's selection,
 * then deletes and looks at the files on disk. The other tests cover F2, Enter and type-ahead on
 * the same fixture, whose catalogue, view and host they share. Names stand for pictures
 * throughout, without the .jpg.
 */
#include "CatalogueListFixture.h"

#include "support/Fixtures.h"
#include "support/TestRows.h"
#include "views/Resource.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>

// The list selects as the file views of the desktop do, and Delete acts on exactly what is seen
// selected: the fault this guards against deleted picture A after a right click on picture B.
namespace {

// ShiftRight is a key press and ClickEmpty aims at no item, so neither reads the row's target.
// RightClick is the one gesture after which the test insists on a context menu.
enum class Gesture { Click, CtrlClick, ShiftClick, ShiftRight, RightClick, ClickEmpty, RubberBand };

struct SelectionCase {
    const char* name;
    std::vector<std::string> before; // selected before the gesture; the first is current
    Gesture gesture;
    std::string target;
    // Compared as an ordered vector, so the names stand in the order the view returns them: a
    // before b, whatever was selected first.
    std::vector<std::string> after;
};

class ListSelection : public CatalogueList, public ::testing::WithParamInterface<SelectionCase> {
protected:
    // NoUpdate moves the current item without selecting it, so the selection comes from the Select
    // calls alone. An empty list leaves the view untouched, which also keeps front() off an empty
    // vector.
    void Prepare(const std::vector<std::string>& selected) {
        if (selected.empty())
            return;
        view->GetSelectionModel()->setCurrentIndex(Item(selected.front()),
                                                   QItemSelectionModel::NoUpdate);
        for (const std::string& name : selected)
            Select(name);
    }
    std::vector<CPicture*> Pictures(const std::vector<std::string>& names) const {
        std::vector<CPicture*> pictures;
        for (const std::string& name : names)
            pictures.push_back(catalogue->Picture(name));
        return pictures;
    }
    // A right click as the window system sends it: the press, then the context menu request.
    void RightClick(QPoint point) const {
        // QTest's press brings no context menu with it, so the request is sent by hand. sendEvent
        // returns only when the view has handled it: a menu that blocked until closed would keep
        // the release, and the rest of the test, from running.
        QTest::mousePress(Viewport(), Qt::RightButton, {}, point);
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, Viewport()->mapToGlobal(point));
        QApplication::sendEvent(Viewport(), &request);
        QTest::mouseRelease(Viewport(), Qt::RightButton, {}, point);
    }
    void Perform(const SelectionCase& row) const {
        switch (row.gesture) {
        case Gesture::Click:
            Click(IconPoint(row.target));
            break;
        case Gesture::CtrlClick:
            QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier,
                              IconPoint(row.target));
            break;
        case Gesture::ShiftClick:
            QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, IconPoint(row.target));
            break;
        case Gesture::ShiftRight:
            // Keys go to the item view itself, while the mouse gestures go to its viewport.
            view->GetItemView()->setFocus();
            QTest::keyClick(view->GetItemView(), Qt::Key_Right, Qt::ShiftModifier);
            break;
        case Gesture::RightClick:
            RightClick(IconPoint(row.target));
            break;
        case Gesture::ClickEmpty:
            Click(EmptyPoint());
            break;
        case Gesture::RubberBand: {
            // From empty space below the row up to the middle of the target.
            QTest::mousePress(Viewport(), Qt::LeftButton, {}, EmptyPoint());
            const QPoint end = ItemRect(row.target).center();
            // The band starts at x 5, left of the target's middle, so a band drawn up to b crosses
            // a as well. The stop halfway makes it grow in steps, as a real drag does.
            QTest::mouseMove(Viewport(), (EmptyPoint() + end) / 2);
            QTest::mouseMove(Viewport(), end);
            QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, end);
            break;
        }
        }
        // Lets queued work finish before the caller reads the selection or looks for a menu.
        QApplication::processEvents();
    }
    // Empty only while the four items stand in one row; a second row would reach into these 60
    // pixels.
    QPoint EmptyPoint() const { return {5, ItemRect("a").bottom() + 60}; }
    // Null when no popup is open, or when the open popup is not a QMenu.
    QMenu* ShownMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

// Runs once for each row of the table. The selection is checked before the delete, so a wrong
// gesture and a wrong delete show up as separate failures.
TEST_P(ListSelection, DeleteActsOnWhatTheGestureLeftSelected) {
    const SelectionCase& row = GetParam();
    Open({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    Prepare(row.before);
    Perform(row);
    EXPECT_EQ(view->GetSelectedPictures(), Pictures(row.after));

    // The context menu's Delete where the gesture opened it, else the menu command.
    catalogue->prompt.QueueAnswer(PromptAnswer::Yes);
    if (QMenu* menu = ShownMenu()) {
        // Held in a variable because find_if returns an iterator into it, which is still used
        // further down.
        const QList<QAction*> actions = menu->actions();
        const auto del = std::ranges::find_if(
            actions, [](const QAction* action) { return action->text() == "Delete"; });
        ASSERT_NE(del, actions.end());
        (*del)->trigger();
        menu->close();
    } else {
        // A missing menu after a right click has to fail here; falling through to the command
        // would hide it.
        ASSERT_NE(row.gesture, Gesture::RightClick) << "no context menu shown";
        view->GetCommands().Run(ID_IMAGE_DELETE);
    }
    for (const std::string name : {"a", "b", "c", "d"}) {
        // A file must be gone exactly when its name is in the row's result. For
        // CtrlClickTakesAway, a.jpg is deleted and b.jpg stays although b was selected at first.
        const bool deleted = std::ranges::find(row.after, name) != row.after.end();
        EXPECT_EQ(fixtures::Exists(catalogue->dir.File(name + ".jpg")), !deleted) << name;
    }
    if (row.after.empty()) {
        // With nothing selected the command shows this one message and no question, and the loop
        // above has found all four files still there.
        EXPECT_EQ(catalogue->prompt.Texts(),
                  std::vector<std::string>{"Please select an image to delete."});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, ListSelection,
    ::testing::Values(
        SelectionCase{"ClickSelectsThatItemAlone", {"a", "b"}, Gesture::Click, "c", {"c"}},
        SelectionCase{
            "ClickInTheSelectionKeepsOnlyTheItem", {"a", "b", "c"}, Gesture::Click, "b", {"b"}},
        SelectionCase{"CtrlClickAdds", {"a"}, Gesture::CtrlClick, "c", {"a", "c"}},
        SelectionCase{"CtrlClickTakesAway", {"a", "b"}, Gesture::CtrlClick, "b", {"a"}},
        SelectionCase{"ShiftClickExtendsFromTheCurrentItem",
                      {"a"},
                      Gesture::ShiftClick,
                      "c",
                      {"a", "b", "c"}},
        SelectionCase{"ShiftArrowExtends", {"a"}, Gesture::ShiftRight, "", {"a", "b"}},
        SelectionCase{
            "RightClickInTheSelectionKeepsIt", {"a", "b"}, Gesture::RightClick, "b", {"a", "b"}},
        SelectionCase{
            "RightClickOutsideTheSelectionSelectsTheItem", {"a"}, Gesture::RightClick, "c", {"c"}},
        SelectionCase{"ClickOnEmptySpaceClears", {"a", "b"}, Gesture::ClickEmpty, "", {}},
        SelectionCase{
            "RubberBandSelectsWhatItCrosses", {"d"}, Gesture::RubberBand, "b", {"a", "b"}}),
    RowName);

// Only b has a description, so the editor's text tells which item is edited. The click on a comes
// first so that the click on b has to move the current item.
TEST_F(CatalogueList, ClickMakesTheItemCurrentSoF2EditsTheItemClicked) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    catalogue->Picture("b")->SetDescription("beach");
    Click(IconPoint("a"));
    Click(IconPoint("b"));
    EXPECT_EQ(view->GetSelectionModel()->currentIndex().row(), Item("b").row());
    QTest::keyClick(view->GetItemView(), Qt::Key_F2);
    ASSERT_NE(OpenEditor(), nullptr);
    EXPECT_EQ(OpenEditor()->text(), "beach");
}

TEST_F(CatalogueList, EnterOpensTheSelection) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    Click(IconPoint("a"));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ControlModifier, IconPoint("c"));
    QTest::keyClick(view->GetItemView(), Qt::Key_Return);
    // One request holding both pictures, not one request for each.
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0],
              (std::vector<CPicture*>{catalogue->Picture("a"), catalogue->Picture("c")}));
}

TEST_F(CatalogueList, EnterInTheLabelEditorEndsTheEditAndOpensNothing) {
    Open({"a.jpg"});
    view->GetItemView()->edit(Item("a"));
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Harbour");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate queues the commit on Return, so the description is set only once events
    // have run.
    QApplication::processEvents();
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(catalogue->Picture("a")->GetDescription(), "Harbour");
}

// Two labels start with "du", so the third letter decides: "dus" passes Dunes and ends on Dusk. No
// file name starts that way, so the match is on the label shown.
TEST_F(CatalogueList, TypingJumpsToTheFirstLabelStartingWithTheText) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    catalogue->Picture("a")->SetDescription("Harbour");
    catalogue->Picture("b")->SetDescription("Dunes");
    catalogue->Picture("c")->SetDescription("Dusk");
    view->GetItemView()->setFocus();
    QTest::keyClicks(view->GetItemView(), "dus");
    EXPECT_EQ(view->GetSelectedPictures(), std::vector<CPicture*>{catalogue->Picture("c")});
}

} // namespace
