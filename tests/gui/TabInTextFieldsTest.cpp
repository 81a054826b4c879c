#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "support/TestRows.h"
#include "views/CVelView.h"
#include "views/Resource.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

// Tab in a text field of the catalogue window moves the focus, and Escape leaves the field; the
// fault this guards against: Tab in the label editor switched to an image window, the edit left
// open behind it.
namespace {

enum class Field { LabelEditor, Filter };

struct KeyCase {
    const char* name;
    Field field;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // What the field holds afterwards: the label editor's text kept as the description, or the
    // filter still shown.
    bool kept;
};

// A catalogue window with an image window to step to, the catalogue window active.
class CatalogueAndImageWindow : public StartedShell {
protected:
    void SetUp() override {
        StartedShell::SetUp();
        doc = shell.Open(onDisk.FilePath());
        ASSERT_NE(doc, nullptr);
        list = shell.Active();
        view = dynamic_cast<CVelView*>(list->GetView());
        ASSERT_NE(view, nullptr);
        // An image window to step to, then the catalogue window active again.
        shell.Frame().GetNavigator().OpenImageFrame(*doc, *doc->FindPicture("b"));
        shell.Frame().ActivateFrame(list);
        ProcessEvents();
        ASSERT_EQ(shell.Active(), list);
    }
    QLineEdit* OpenField(Field field) {
        QAbstractItemView* items = view->GetItemView();
        if (field == Field::Filter) {
            shell.Frame().ExecuteCommand(ID_VIEW_FILTER);
            return view->GetFilterField();
        }
        items->setFocus();
        items->setCurrentIndex(items->model()->index(0, 0));
        items->edit(items->currentIndex());
        for (QLineEdit* editor : items->findChildren<QLineEdit*>()) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    CatalogueOnDisk onDisk;
    CVelDoc* doc = nullptr;
    CChildFrame* list = nullptr;
    CVelView* view = nullptr;
};

class TabInTextField : public CatalogueAndImageWindow,
                       public testing::WithParamInterface<KeyCase> {};

TEST_P(TabInTextField, StaysInTheCatalogueWindow) {
    const KeyCase& row = GetParam();
    QLineEdit* field = OpenField(row.field);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "Harbour");
    QTest::keyClick(field, row.key, row.modifiers);
    ProcessEvents();

    EXPECT_EQ(shell.Active(), list) << "the key went to Next or Previous Image";
    EXPECT_NE(QApplication::focusWidget(), field) << "the focus stayed in the field";
    if (row.field == Field::LabelEditor) {
        EXPECT_EQ(doc->FindPicture("a")->GetDescription(), row.kept ? "Harbour" : "");
    } else {
        EXPECT_EQ(view->GetFilterField()->isVisible(), row.kept);
        if (!row.kept) {
            EXPECT_TRUE(view->GetItemView()->hasFocus());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TabInTextField,
    testing::Values(
        KeyCase{"TabEndsTheLabelEdit", Field::LabelEditor, Qt::Key_Tab, {}, true},
        KeyCase{"ShiftTabEndsTheLabelEdit", Field::LabelEditor, Qt::Key_Backtab, Qt::ShiftModifier,
                true},
        KeyCase{"EscapeDropsTheLabelEdit", Field::LabelEditor, Qt::Key_Escape, {}, false},
        KeyCase{"TabLeavesTheFilter", Field::Filter, Qt::Key_Tab, {}, true},
        KeyCase{"ShiftTabLeavesTheFilter", Field::Filter, Qt::Key_Backtab, Qt::ShiftModifier, true},
        KeyCase{"EscapeClosesTheFilter", Field::Filter, Qt::Key_Escape, {}, false}),
    RowName);

TEST_F(CatalogueAndImageWindow, TabInTheListIsNextImage) {
    view->GetItemView()->setFocus();
    QTest::keyClick(view->GetItemView(), Qt::Key_Tab);
    ProcessEvents();
    ASSERT_NE(shell.Active(), list);
    EXPECT_EQ(shell.Active()->windowTitle(), "b");
}

} // namespace
