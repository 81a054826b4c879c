/*
 * Checks the parts of the shell that are plain data or arithmetic, so no widget is made here: how
 * arguments become a command, how windows share out a grid, how recent paths are shown and what
 * the menu tables hold. The menu tests share one path: the menu bars are flattened into a map from
 * a menu's place to its item ids, each id is turned into its text, and the checks walk that map.
 * The text depends on the language in force at the time of the call, so the German test gathers
 * the English texts before it switches.
 */
#include "app/CommandLineInfo.h"
#include "app/GridLayout.h"
#include "app/ResourceTables.h"
#include "framework/Translation.h"
#include "support/ScopedLanguage.h"
#include "views/Resource.h"

#include <QKeySequence>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <map>

using Command = CommandLineInfo::ShellCommand;

// One row of the parser's table. The arguments come without the program's name, and a field
// expected to stay unset is written as an empty string.
struct CommandLineCase {
    std::vector<std::string> arguments;
    Command command;
    std::string file;
    std::string printer;
};

TEST(CommandLine, ParsesEachForm) {
    // An unknown flag is dropped and parsing goes on, so "-P a.xml" opens a.xml and "-DDE" alone
    // leaves the default, FileNew. The first argument that is no flag is the file and later ones
    // are ignored. A lone "-" counts as a file name.
    const std::vector<CommandLineCase> cases = {
        {{}, Command::FileNew, "", ""},
        {{"/photos/pictures.xml"}, Command::FileOpen, "/photos/pictures.xml", ""},
        {{"/home/me/Photos"}, Command::FileOpen, "/home/me/Photos", ""}, // a directory
        {{"Photos/"}, Command::FileOpen, "Photos/", ""},
        {{"/p"}, Command::FileOpen, "/p", ""}, // a leading "/" is a path here
        {{"/Unregister"}, Command::FileOpen, "/Unregister", ""},
        {{"-p", "a/pictures.xml"}, Command::FilePrint, "a/pictures.xml", ""},
        {{"-pt", "a.xml", "Office", "drv", "port"}, Command::FilePrintTo, "a.xml", "Office"},
        {{"-P", "a.xml"}, Command::FileOpen, "a.xml", ""}, // "p" is compared with its case
        {{"-dde"}, Command::FileDDE, "", ""},
        {{"-DDE"}, Command::FileNew, "", ""},
        {{"-Unregister"}, Command::AppUnregister, "", ""},
        {{"-unregserver"}, Command::AppUnregister, "", ""},
        {{"-Embedding"}, Command::FileNothing, "", ""},
        {{"-AUTOMATION"}, Command::FileNothing, "", ""},
        {{"-unknown", "x.xml"}, Command::FileOpen, "x.xml", ""},
        {{"./-dir/pictures.xml"}, Command::FileOpen, "./-dir/pictures.xml", ""},
        {{"one.xml", "two.xml"}, Command::FileOpen, "one.xml", ""},
        {{"-"}, Command::FileOpen, "-", ""},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& argument : c.arguments)
            line += argument + " ";
        // The rows share one test body, so the trace names the arguments of the row that failed,
        // and EXPECT lets the rows after it still run.
        SCOPED_TRACE(line);
        const CommandLineInfo info = CommandLineInfo::Parse(c.arguments);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strPrinterName, c.printer);
    }
}

// The order after "-pt" is file, printer, driver, port. The table above has no fields for the last
// two, so they are checked here.
TEST(CommandLine, PrintToTakesPrinterDriverAndPort) {
    const auto info = CommandLineInfo::Parse({"-pt", "a.xml", "Office", "drv", "port"});
    EXPECT_EQ(info.m_strDriverName, "drv");
    EXPECT_EQ(info.m_strPortName, "port");
}

TEST(GridLayout, ColumnsAndRowsByCount) {
    // Each row is count, columns, rows. The columns are the square root of the count rounded up,
    // and the rows are the count divided by the columns, rounded up: 13 gives 4 columns and 13 /
    // 4, so 4 rows, while 17 needs a fifth column and 17 / 5 gives 4 rows.
    const std::vector<std::array<int, 3>> table = {
        {2, 2, 1}, {3, 2, 2},  {4, 2, 2},  {5, 3, 2},  {6, 3, 2},  {7, 3, 3},  {8, 3, 3},
        {9, 3, 3}, {10, 4, 3}, {11, 4, 3}, {12, 4, 3}, {13, 4, 4}, {16, 4, 4}, {17, 5, 4},
    };
    for (const auto& [n, columns, rows] : table) {
        SCOPED_TRACE(n);
        const GridLayout grid = GridLayout::Compute(n, 1000, 600);
        EXPECT_EQ(grid.columns, columns);
        EXPECT_EQ(grid.rows, rows);
    }
}

TEST(GridLayout, FiveWindowsInAThousandBySixHundred) {
    const GridLayout grid = GridLayout::Compute(5, 1000, 600);
    // 1000 / 3 is cut to 333, so the last column ends at 999 and one pixel on the right stays
    // unused.
    EXPECT_EQ(grid.cellWidth, 333);
    EXPECT_EQ(grid.cellHeight, 300);
    // Cells are filled row by row: the fifth window is the second of the lower row, at 333, 300.
    const std::vector<GridLayout::Cell> expected = {{0, 0, 333, 300},
                                                    {333, 0, 333, 300},
                                                    {666, 0, 333, 300},
                                                    {0, 300, 333, 300},
                                                    {333, 300, 333, 300}};
    EXPECT_EQ(grid.Cells(5), expected);
}

TEST(GridLayout, ThreeWindowsLeaveTheFourthCellEmpty) {
    const GridLayout grid = GridLayout::Compute(3, 1000, 600);
    // Three windows get the 2 by 2 grid, and the last one keeps its 500 by 300 cell instead of
    // growing into the free place at 500, 300.
    const std::vector<GridLayout::Cell> expected = {
        {0, 0, 500, 300}, {500, 0, 500, 300}, {0, 300, 500, 300}};
    EXPECT_EQ(grid.Cells(3), expected);
}

TEST(GridLayout, OneWindowOrNoneIsNeverPlaced) {
    EXPECT_TRUE(GridLayout::Compute(1, 1000, 600).Cells(1).empty());
    EXPECT_TRUE(GridLayout::Compute(0, 1000, 600).Cells(0).empty());
}

TEST(RecentFileText, ShowsPathsUpTo99CharactersWhole) {
    // 1 + 90 + 8 characters make 99, the longest path that is still shown whole.
    const std::string path99 = "/" + std::string(90, 'd') + "/pic.xml";
    ASSERT_EQ(path99.size(), 99u);
    EXPECT_EQ(resources::RecentFileMenuText(0, path99), "&1 " + path99);
    // The index counts from 0 and the number shown from 1. An "&" in the path is doubled, as a
    // single one would mark an access key in the menu.
    EXPECT_EQ(resources::RecentFileMenuText(3, "/a&b/pictures.xml"), "&4 /a&&b/pictures.xml");
}

TEST(RecentFileText, ShortensLongerPathsInTheMiddle) {
    // 6 + 60 + 1 + 40 + 13 characters make 120, so the path must be cut. Whole folders are dropped
    // from the middle, which leaves 10 + 40 + 13 = 63 characters; putting the folder of 60 back
    // would pass 99 again.
    const std::string path =
        "/home/" + std::string(60, 'x') + "/" + std::string(40, 'y') + "/pictures.xml";
    const std::string shown = resources::AbbreviatePath(path, 99);
    EXPECT_LE(shown.size(), 99u);
    EXPECT_EQ(shown, "/home/.../" + std::string(40, 'y') + "/pictures.xml");
}

TEST(Resources, StringsSplitIntoPromptAndToolTip) {
    EXPECT_EQ(resources::StatusPrompt(ID_OPEN_EXPLORER),
              "Open the catalogue's folder in the file manager");
    EXPECT_EQ(resources::ToolTip(ID_OPEN_EXPLORER), "Open in File Manager");
    // A command without a tool tip, or without a prompt as below, gives an empty string for the
    // part it lacks.
    EXPECT_EQ(resources::StatusPrompt(ID_FILE_MRU_FILE3), "Open this document");
    EXPECT_EQ(resources::ToolTip(ID_FILE_MRU_FILE3), "");
    EXPECT_EQ(resources::StatusPrompt(ID_IMAGE_ROTATE90), "");
}

// Every pop-up of the three menu bars, submenus included, by where it stands.
std::map<std::string, std::vector<int>> AllPopups() {
    std::map<std::string, std::vector<int>> popups;
    for (int bar : {IDR_MAINFRAME, IDR_VELTYPE, IDR_IMAGETYPE}) {
        for (const auto& popup : resources::MenuBar(bar)) {
            // The bar's id is part of the key, so that menus with the same title on two bars do
            // not overwrite each other. The title is the untranslated one, which keeps the keys
            // the same in every language.
            const std::string where = std::to_string(bar) + " " + popup.title;
            popups[where] = popup.items;
            for (int id : popup.items) {
                // An id in a menu may stand for a submenu rather than a command. Its items are
                // listed under the parent's place, one level deep.
                if (const resources::Popup* sub = resources::SubMenu(id))
                    popups[where + " > " + sub->title] = sub->items;
            }
        }
    }
    return popups;
}

std::string TextOf(int id) {
    // A submenu has no command text of its own, so its title from the table is translated here.
    if (const resources::Popup* sub = resources::SubMenu(id))
        return Tr(sub->title.c_str());
    return resources::MenuText(id);
}

void ExpectUniqueAccessKeys() {
    for (const auto& [where, items] : AllPopups()) {
        std::map<char, std::string> taken;
        for (int id : items) {
            const std::string text = TextOf(id);
            // Steps from one "&" to the next, two characters on, so that the second half of "&&"
            // is not taken for a new mark. An "&" at the very end marks nothing.
            for (std::size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size();
                 at = text.find('&', at + 2)) {
                if (text[at + 1] == '&')
                    continue;
                // Keys are compared in lower case, since "&S" and "&s" answer to the same key
                // press.
                const char key = static_cast<char>(std::tolower(text[at + 1]));
                EXPECT_FALSE(taken.contains(key))
                    << where << ": \"" << text << "\" and \"" << taken[key] << "\"";
                taken[key] = text;
                break;
            }
        }
    }
}

// The fault: "S" was the access key of both Small Icon and Status Bar, "N" of New Window and
// Next Image.
TEST(Resources, AccessKeysAreUniqueWithinEachMenu) {
    ExpectUniqueAccessKeys();
}

// A translation chooses its own keys: each of its menus keeps them apart as well, and every item
// that has one in English has one in German, no longer on a letter a keyboard may lack.
TEST(Resources, GermanAccessKeysAreUniqueWithinEachMenu) {
    std::map<std::string, std::vector<std::string>> english;
    for (const auto& [where, items] : AllPopups()) {
        for (int id : items)
            english[where].push_back(TextOf(id));
    }
    // Holds until the end of the test, so the texts read from here on are German.
    const ScopedLanguage german("de");
    ExpectUniqueAccessKeys();
    for (const auto& [where, items] : AllPopups()) {
        // The position ties each German text to its English one, which works because both passes
        // walk the same tables in the same order.
        for (std::size_t k = 0; k < items.size(); ++k) {
            const std::string text = TextOf(items[k]);
            const std::size_t at = text.find('&');
            EXPECT_EQ(at != std::string::npos, english[where][k].find('&') != std::string::npos)
                << where << ": " << text;
            if (at != std::string::npos && at + 1 < text.size()) {
                // An umlaut begins in UTF-8 with a byte above 127, which isalnum refuses in the C
                // locale, so a key such as "&Ö" fails here.
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(text[at + 1])))
                    << where << ": " << text;
            }
        }
    }
}

// The fault: "TAB" and "SHIFT-TAB", the other platform's way of writing keys.
TEST(Resources, ShortcutTextsAreAsQtShowsThem) {
    for (const auto& [where, items] : AllPopups()) {
        for (int id : items) {
            const std::string text = TextOf(id);
            const auto tab = text.find('\t');
            if (tab == std::string::npos)
                continue;
            const QString shown = QString::fromStdString(text.substr(tab + 1));
            // The text after the tab is read as a key sequence and written back as Qt shows it.
            // "TAB" would come back as "Tab" and so differ.
            EXPECT_EQ(
                QKeySequence(shown, QKeySequence::PortableText).toString(QKeySequence::NativeText),
                shown)
                << where << ": " << text;
        }
    }
}
