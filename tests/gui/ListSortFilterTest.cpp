/*
 * Drives sorting and filtering of the picture list through a running shell, with commands going to
 * the main frame and results read back from the list's rows and the checked state of the actions.
 * A fixture opens a folder of four JPEGs and keeps the document and its list view for the tests.
 * They cover sort key and direction, their survival of a restart, text matching in the filter, and
 * image windows stepping in the list's order. A parameterised suite built on the same fixture
 * compares the report heading's arrow with the checked sort command.
 */
#include "ShellFixture.h"

#include "app/WindowNavigator.h"
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "views/CImageViewer.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Pictures whose file sizes run against their names: d is the smallest, a the largest.
struct SizedCatalogue {
    SizedCatalogue() {
        // The pixel counts fall from 19200 for a to 1200 for d, which keeps the file sizes well
        // apart. By size ascending the order is d, c, b, a, the reverse of the names.
        fixtures::WriteJpeg(dir.File("a.jpg"), 160, 120);
        fixtures::WriteJpeg(dir.File("b.jpg"), 120, 90);
        fixtures::WriteJpeg(dir.File("c.jpg"), 80, 60);
        fixtures::WriteJpeg(dir.File("d.jpg"), 40, 30);
    }
    TempDir dir;
};

// Gives the base names in displayed order, after sort and filter. Each row must have a picture
// behind it, as the result is used unchecked.
std::vector<std::string> Rows(CVelView* view) {
    std::vector<std::string> names;
    for (int row = 0; row < view->GetModel()->rowCount(); ++row)
        names.push_back(view->GetModel()->PictureOfRow(row)->GetBaseName());
    return names;
}

using Names = std::vector<std::string>;

class ListSortFilter : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use doc and list
    // without checking them again.
    void SetUp() override {
        ASSERT_TRUE(shell.Start());
        doc = shell.Open(catalogue.dir.Path());
        ASSERT_NE(doc, nullptr);
        list = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
        ASSERT_NE(list, nullptr);
    }

    // Declared before the shell so that the files exist before it starts and are removed only
    // after it is gone.
    SizedCatalogue catalogue;
    ShellFixture shell;
    CVelDoc* doc = nullptr;
    CVelView* list = nullptr;
};

TEST_F(ListSortFilter, SortBySizeEitherWayAndBackToNames) {
    EXPECT_TRUE(shell.Checked(ID_VIEW_SORT_NAME));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SORT_SIZE));
    EXPECT_EQ(Rows(list), (Names{"d", "c", "b", "a"}));
    EXPECT_TRUE(shell.Checked(ID_VIEW_SORT_SIZE));
    EXPECT_FALSE(shell.Checked(ID_VIEW_SORT_NAME));
    // Direction is a toggle of its own, apart from the sort key: it stays on when the key changes
    // to name below, and running it again returns to ascending.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SORT_DESCENDING));
    EXPECT_EQ(Rows(list), (Names{"a", "b", "c", "d"}));
    EXPECT_TRUE(shell.Checked(ID_VIEW_SORT_DESCENDING));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SORT_NAME));
    EXPECT_EQ(Rows(list), (Names{"d", "c", "b", "a"})) << "by name, still descending";
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SORT_DESCENDING));
    EXPECT_EQ(Rows(list), (Names{"a", "b", "c", "d"}));
}

TEST_F(ListSortFilter, TheSortIsKeptForTheCatalogue) {
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SORT_SIZE));
    ASSERT_TRUE(shell.Restart());
    // The pointers from before the restart belong to the old session, so both are fetched again
    // before use.
    doc = shell.Open(catalogue.dir.Path());
    list = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    EXPECT_EQ(Rows(list), (Names{"d", "c", "b", "a"}));
    EXPECT_TRUE(shell.Checked(ID_VIEW_SORT_SIZE));
}

TEST_F(ListSortFilter, FilterMatchesNamesAndDescriptionsWithoutCaseOrAccents) {
    doc->FindPicture("a")->SetDescription("Été à la plage");
    doc->FindPicture("c")->SetDescription("HARBOUR at dusk");
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_FILTER));
    QLineEdit* field = list->GetFilterField();
    ASSERT_TRUE(field->isVisibleTo(list));
    struct Case {
        const char* typed;
        Names shown;
    };
    // Each text replaces the one before, so the cases do not narrow each other. "ete" finds "Été"
    // in a description, "b.JPG" shows that the extension is searched too, and the empty text
    // brings all four back.
    for (const Case& c : std::vector<Case>{{"ete", {"a"}},
                                           {"PLAGE", {"a"}},
                                           {"harbour", {"c"}},
                                           {"b.JPG", {"b"}},
                                           {".jpg", {"a", "b", "c", "d"}},
                                           {"nothing", {}},
                                           {"", {"a", "b", "c", "d"}}}) {
        SCOPED_TRACE(c.typed);
        field->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(Rows(list), c.shown);
    }
    field->setText("a");
    // The text "a" matches a.jpg and the "HARBOUR at dusk" of c, leaving two rows; Escape must
    // hide the field and also lift the filter, hence four rows after it.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisibleTo(list));
    EXPECT_EQ(Rows(list).size(), 4u);
}

TEST_F(ListSortFilter, ImageWindowsStepInTheSortedAndFilteredOrder) {
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SORT_SIZE));
    doc->FindPicture("b")->SetDescription("keep");
    doc->FindPicture("d")->SetDescription("keep");
    doc->FindPicture("a")->SetDescription("keep");
    list->GetFilterField()->setText("keep");
    // The picture c has no "keep" and drops out; the rest stand by size, where by name they would
    // be a, b, d.
    ASSERT_EQ(Rows(list), (Names{"d", "b", "a"}));
    CChildFrame* frame = shell.Frame().GetNavigator().OpenImageFrame(*doc, *doc->FindPicture("d"));
    auto* viewer = qobject_cast<CImageViewer*>(frame->GetViewWidget());
    const auto shown = [&] { return viewer->GetPicture()->GetBaseName(); };
    viewer->StepPicture(CImageViewer::Step::Next);
    EXPECT_EQ(shown(), "b");
    viewer->StepPicture(CImageViewer::Step::Next);
    EXPECT_EQ(shown(), "a");
    // At the last picture Next stays where it is and does not wrap round to d.
    viewer->StepPicture(CImageViewer::Step::Next);
    EXPECT_EQ(shown(), "a");
    viewer->StepPicture(CImageViewer::Step::First);
    EXPECT_EQ(shown(), "d");
}

} // namespace

namespace {

struct IndicatorCase {
    const char* name;
    int command;
    int column; // -1: no heading shows it
};

// Adds only the parameter interface, since ListSortFilter already derives from testing::Test and
// TestWithParam would bring in that base a second time.
class SortIndicator : public ListSortFilter, public testing::WithParamInterface<IndicatorCase> {};

TEST_P(SortIndicator, TheHeadingArrowAndTheOneCheckedSortFollowTheOrderInForce) {
    // Report mode comes first because only then is the item view expected to be the tree view
    // whose header is examined.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_REPORT));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(GetParam().command));
    QTreeView* report = qobject_cast<QTreeView*>(list->GetItemView());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->header()->sortIndicatorSection(), GetParam().column);
    int checked = 0;
    for (int id :
         {ID_VIEW_SORT_NAME, ID_VIEW_SORT_DATE_TAKEN, ID_VIEW_SORT_FILE_DATE, ID_VIEW_SORT_SIZE}) {
        QAction* action = shell.Frame().GetAction(id);
        checked += action->isChecked() ? 1 : 0;
        ASSERT_NE(action->actionGroup(), nullptr) << id;
        // ExclusiveOptional lets the group have no checked action at all, which is needed when the
        // list is sorted by a column without a command, such as the description.
        EXPECT_EQ(action->actionGroup()->exclusionPolicy(),
                  QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(shell.Checked(GetParam().command));
}

TEST_F(ListSortFilter, TheDateTakenHeadingIsSortByDateTaken) {
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_REPORT));
    // Sorts through the model instead of a command, so the checked action has to follow the order
    // itself, whichever way it was set.
    list->GetModel()->sort(PictureListModel::DateTakenColumn, Qt::AscendingOrder);
    EXPECT_TRUE(shell.Checked(ID_VIEW_SORT_DATE_TAKEN));
    list->GetModel()->sort(PictureListModel::DescriptionColumn, Qt::AscendingOrder);
    EXPECT_FALSE(shell.Checked(ID_VIEW_SORT_DATE_TAKEN));
    EXPECT_FALSE(shell.Checked(ID_VIEW_SORT_NAME));
}

// A new sort command needs a case here and its id in the test's list; with the case alone the
// count of checked actions would be 0, not 1.
INSTANTIATE_TEST_SUITE_P(Orders, SortIndicator,
                         testing::Values(IndicatorCase{"Name", ID_VIEW_SORT_NAME,
                                                       PictureListModel::FileColumn},
                                         IndicatorCase{"DateTaken", ID_VIEW_SORT_DATE_TAKEN,
                                                       PictureListModel::DateTakenColumn},
                                         IndicatorCase{"FileDate", ID_VIEW_SORT_FILE_DATE, -1},
                                         IndicatorCase{"FileSize", ID_VIEW_SORT_SIZE, -1}),
                         RowName);

} // namespace
