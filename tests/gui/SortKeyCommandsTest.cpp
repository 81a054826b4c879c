/*
 * Runs one test for each row of the sort key table against a started shell with a folder of three
 * pictures open. The order on the screen is read from the list's model, and the expected order is
 * worked out from the document's pictures by PictureOrder, so the two reach the comparison by
 * separate ways. The test then follows the same command through the menu table, the check mark,
 * the report's heading and the saved settings.
 */
#include "ShellFixture.h"

#include "app/ResourceTables.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/PictureOrder.h"
#include "catalogue/SortKeyTable.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "views/CVelView.h"
#include "views/ListColumns.h"
#include "views/ListSettings.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each row of the table is a command of the View menu that puts the list in the order velcat
// lists it in, either way round, shown by its heading and kept for the catalogue.
class SortKeyCommands : public ::testing::TestWithParam<SortKeyRow> {
protected:
    void SetUp() override {
        // Sizes, times and names that disagree, so every key orders them its own way.
        const std::pair<const char*, int> sizes[] = {{"a.jpg", 40}, {"b.jpg", 160}, {"c.jpg", 80}};
        std::time_t time = 1'700'000'000;
        for (const auto& [name, width] : sizes) {
            fixtures::WriteJpeg(dir.File(name), width, width * 3 / 4);
            // Each file is 100 seconds older than the one before, so by time the order is c, b, a,
            // by width a, c, b and by name a, b, c. The time is set after the file is written, as
            // writing would change it again.
            fixtures::SetMTime(dir.File(name), time -= 100);
        }
        ASSERT_TRUE(shell.Start());
        // The folder is opened only once its files are complete, so that the scan meets their
        // final sizes and times.
        doc = shell.Open(dir.Path());
        ASSERT_NE(doc, nullptr);
        list = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
        ASSERT_NE(list, nullptr);
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> names;
        // Goes by the model's rows, which is the order the user sees, not by the document's own
        // list.
        for (int row = 0; row < list->GetModel()->rowCount(); ++row)
            names.push_back(list->GetModel()->PictureOfRow(row)->GetBaseName());
        return names;
    }

    std::vector<std::string> VelcatOrder(bool descending) const {
        const std::vector<CPicture*> all = doc->GetPictures();
        // SortedPositions works on pointers to const pictures, and a vector of plain pointers does
        // not convert to one, hence the copy. The positions it gives back index this vector.
        const std::vector<const CPicture*> pictures(all.begin(), all.end());
        std::vector<std::string> names;
        for (const std::size_t at :
             PictureOrder::SortedPositions(pictures, {GetParam().key, descending}))
            names.push_back(pictures[at]->GetBaseName());
        return names;
    }

    // Declared before the shell and so destroyed after it: the folder outlives the windows that
    // use it.
    TempDir dir;
    ShellFixture shell;
    CVelDoc* doc = nullptr;
    CVelView* list = nullptr;
};

TEST_P(SortKeyCommands, TheRowsCommandSortsTheListAsVelcatListsItAndIsKept) {
    const SortKeyRow& row = GetParam();
    const resources::Command* command = resources::FindCommand(row.command);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->menu, row.menu);
    EXPECT_EQ(command->group, resources::Group::Sort);
    // The View menu is found by its position, third on this bar, so a menu put in before it
    // changes what is searched here.
    const std::vector<int>& view = resources::MenuBar(IDR_VELTYPE)[2].items;
    EXPECT_NE(std::ranges::find(view, row.command), view.end());

    // The report comes first because the heading checked further down belongs to its tree view.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_REPORT));
    // From another order first, so that the command has something to change.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SORT_RATING));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(row.command));
    EXPECT_TRUE(shell.Checked(row.command));
    // Sharing the group of Sort by Name is what lets one check mark replace another among the sort
    // commands.
    EXPECT_EQ(shell.Frame().GetAction(row.command)->actionGroup(),
              shell.Frame().GetAction(ID_VIEW_SORT_NAME)->actionGroup());
    EXPECT_EQ(Rows(), VelcatOrder(false));
    const auto* report = qobject_cast<QTreeView*>(list->GetItemView());
    ASSERT_NE(report, nullptr);
    const int heading = report->header()->sortIndicatorSection();
    EXPECT_EQ(heading, ListColumns::IndicatorColumn(list->GetModel()->GetSort()));
    // A key with no column of its own shows no sort arrow, which the header reports as section -1.
    if (row.heading.empty()) {
        EXPECT_EQ(heading, -1);
    } else {
        EXPECT_EQ(
            list->GetModel()->headerData(heading, Qt::Horizontal, Qt::DisplayRole).toString(),
            QString::fromUtf8(row.heading.data(), static_cast<qsizetype>(row.heading.size())));
    }

    // Turns the order round and keeps the key, so only the direction differs from the comparison
    // above.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SORT_DESCENDING));
    EXPECT_EQ(Rows(), VelcatOrder(true));
    // The saved column is FileColumn for every row of the table; it is the key that tells the
    // orders apart.
    EXPECT_EQ(
        ListSettings::LoadSort(doc->m_strDirectory),
        (PictureListModel::ListSort{PictureListModel::FileColumn, Qt::DescendingOrder, row.key}));
}

INSTANTIATE_TEST_SUITE_P(Rows, SortKeyCommands, testing::ValuesIn(SortKeyTable::All()),
                         [](const auto& info) {
                             std::string name(info.param.name);
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so a key such as "x-y" becomes "x_y".
                             std::ranges::replace(name, '-', '_');
                             return name;
                         });

} // namespace
