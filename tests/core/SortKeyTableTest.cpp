/*
 * Checks the table of sort orders against itself: a row must be found again by its word, menu
 * command, key and, where it has one, heading, and its key must survive the trip through
 * PictureOrder's text form in both directions. The texts made from the rows are then compared word
 * for word, so a new or reordered row shows up here.
 */
#include "catalogue/SortKeyTable.h"

#include "catalogue/PictureOrder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SortKeyTable, EachRowIsFoundByItsWordCommandAndHeadingAndReadsBackEitherWay) {
    std::set<std::string_view> names;
    for (const SortKeyRow& row : SortKeyTable::All()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second) << "two orders of one word";
        // The lookups are compared by address, so they have to give back the table's own row; if
        // two rows shared a command, at least one of them would fail.
        EXPECT_EQ(SortKeyTable::Named(row.name), &row);
        EXPECT_EQ(SortKeyTable::OfCommand(row.command), &row);
        EXPECT_EQ(&SortKeyTable::Of(row.key), &row);
        if (!row.heading.empty()) {
            EXPECT_EQ(SortKeyTable::OfHeading(row.heading), &row);
        }
        EXPECT_FALSE(row.menu.empty());
        EXPECT_NE(row.prompt.find('\n'), std::string_view::npos) << "prompt, then tooltip";
        for (const bool descending : {false, true}) {
            const PictureOrder::SortOrder order{row.key, descending};
            EXPECT_EQ(PictureOrder::FromText(PictureOrder::ToText(order)), order);
        }
    }
    EXPECT_EQ(SortKeyTable::Named("width"), nullptr);
    EXPECT_EQ(SortKeyTable::OfCommand(0), nullptr);
    EXPECT_EQ(SortKeyTable::OfHeading(""), nullptr);
}

TEST(SortKeyTable, VelcatsWordsAndHelpAreMadeFromTheRows) {
    EXPECT_EQ(SortKeyTable::Names(), "name, date, file-date and size");
    EXPECT_EQ(SortKeyTable::Help(),
              "date lists by the date taken (EXIF, else the file's time), file-date by the file's "
              "time, size by the file's size, name by name (the default)");
}

} // namespace
