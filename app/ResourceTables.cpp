/*
 * Holds the program's commands, menu bars, toolbars and shortcut keys as constant tables, and
 * answers lookups on them by command or resource id. The rows of kListedCommands and those made
 * from SortKeyTable are joined at compile time into kCommands; menus and toolbars are lists of ids
 * that point back into it through FindCommand. The text functions translate with Tr at each call,
 * so the rows keep the untranslated wording. The menu bars, submenus, key tables and toolbars are
 * function-local statics, built on the first call and then shared, so the references and pointers
 * handed out stay valid.
 */
#include "app/ResourceTables.h"

#include "framework/Translation.h"
#include "views/Resource.h"

#include <algorithm>
#include <array>
#include <span>

namespace resources {

namespace {

// Every command, once: what its menu item, status bar, tooltip, keys and toolbar button show,
// whether it is checked, and the choice of one it belongs to. The menus and toolbars below only
// place them. View > Sort by's orders come from SortKeyTable's rows (kCommands below).
constexpr Command kListedCommands[] = {
    {.id = ID_FILE_NEW,
     .menu = N_("&New"),
     .prompt = N_("Create a new document\nNew"),
     .keys = "Ctrl+N",
     .icon = ":/icons/new.svg"},
    {.id = ID_FILE_OPEN,
     .menu = N_("&Open..."),
     .prompt = N_("Open an existing document\nOpen"),
     .keys = "Ctrl+O",
     .icon = ":/icons/open.svg"},
    {.id = ID_FILE_CLOSE, .menu = N_("&Close"), .prompt = N_("Close the active document\nClose")},
    {.id = ID_FILE_SAVE,
     .menu = N_("&Save"),
     .prompt = N_("Save the active document\nSave"),
     .keys = "Ctrl+S",
     .icon = ":/icons/save.svg"},
    {.id = ID_FILE_SAVE_AS,
     .menu = N_("Save &As..."),
     .prompt = N_("Save the active document with a new name\nSave As")},
    {.id = ID_FILE_PUBLISH,
     .menu = N_("Publish &Web Page"),
     .prompt =
         N_("Write index.html, the catalogue's web page, beside pictures.xml\nPublish Web Page")},
    {.id = ID_FILE_UPDATE_WEB_PAGE,
     .menu = N_("Update the web page on save"),
     .prompt =
         N_("Bring the catalogue's web page up to date whenever the catalogue is saved\nUpdate "
            "Web Page on Save"),
     .checkable = true},
    {.id = ID_FILE_PRINT,
     .menu = N_("&Print..."),
     .prompt = N_("Print the active document\nPrint"),
     .keys = "Ctrl+P",
     .icon = ":/icons/print.svg"},
    {.id = ID_FILE_PRINT_PREVIEW,
     .menu = N_("Print Pre&view"),
     .prompt = N_("Display full pages\nPrint Preview")},
    {.id = ID_FILE_PRINT_SETUP,
     .menu = N_("P&rint Setup..."),
     .prompt = N_("Change the printer and printing options\nPrint Setup")},
    {.id = ID_FILE_MRU_FILE1, .menu = N_("Recent File"), .prompt = N_("Open this document")},
    {.id = ID_APP_EXIT,
     .menu = N_("E&xit"),
     .prompt = N_("Quit the application; prompts to save documents\nExit"),
     .keys = "Ctrl+Q"},
    {.id = ID_EDIT_UNDO,
     .menu = N_("&Undo"),
     .detailedMenu = N_("&Undo %1"),
     .prompt = N_("Undo the last action\nUndo"),
     .keys = "Ctrl+Z Alt+Backspace"},
    {.id = ID_EDIT_REDO,
     .menu = N_("&Redo"),
     .detailedMenu = N_("&Redo %1"),
     .prompt = N_("Redo the previously undone action\nRedo"),
     .keys = "Ctrl+Shift+Z Ctrl+Y"},
    {.id = ID_EDIT_CUT,
     .menu = N_("Cu&t"),
     .prompt = N_("Cut the selection and put it on the Clipboard\nCut"),
     .keys = "Ctrl+X",
     .icon = ":/icons/cut.svg"},
    {.id = ID_EDIT_COPY,
     .menu = N_("&Copy"),
     .prompt = N_("Copy the selection and put it on the Clipboard\nCopy"),
     .keys = "Ctrl+C Ctrl+Ins",
     .icon = ":/icons/copy.svg"},
    {.id = ID_EDIT_PASTE,
     .menu = N_("&Paste"),
     .prompt = N_("Insert Clipboard contents\nPaste"),
     .keys = "Ctrl+V Shift+Ins",
     .icon = ":/icons/paste.svg"},
    {.id = ID_EDIT_PROPERTIES, .menu = N_("Pr&operties...")},
    {.id = ID_EDIT_FIND_IN_FOLDERS,
     .menu = N_("&Find in Folders..."),
     .prompt = N_("Find pictures in every catalogue of the folder tree\nFind in Folders"),
     .keys = "Ctrl+Shift+F"},
    {.id = ID_VIEW_ICON, .menu = N_("&Icon"), .checkable = true, .group = Group::ListMode},
    {.id = ID_VIEW_SMALLICON,
     .menu = N_("&Small Icon"),
     .checkable = true,
     .group = Group::ListMode},
    {.id = ID_VIEW_LIST, .menu = N_("&List"), .checkable = true, .group = Group::ListMode},
    {.id = ID_VIEW_REPORT, .menu = N_("&Report"), .checkable = true, .group = Group::ListMode},
    {.id = ID_VIEW_TOOLBARS, .menu = N_("&Toolbars")},
    {.id = ID_VIEW_TOOLBAR,
     .menu = N_("&Main Toolbar"),
     .prompt = N_("Show or hide the main toolbar\nMain Toolbar"),
     .checkable = true},
    {.id = ID_VIEW_IMAGEBAR,
     .menu = N_("&Image Toolbar"),
     .prompt = N_("Show or hide the image toolbar\nImage Toolbar"),
     .checkable = true},
    {.id = ID_VIEW_STATUS_BAR,
     .menu = N_("Status &Bar"),
     .prompt = N_("Show or hide the status bar\nStatus Bar"),
     .checkable = true},
    {.id = ID_VIEW_FOLDERS,
     .menu = N_("F&olders"),
     .prompt = N_("Show or hide the folder tree of your photo archive\nFolders"),
     .checkable = true},
    {.id = ID_VIEW_KEYWORDS,
     .menu = N_("&Keywords"),
     .prompt = N_("Show or hide the catalogue's keywords, checked for the selection\nKeywords"),
     .checkable = true},
    {.id = ID_IMAGE_OPEN, .menu = N_("&Open")},
    {.id = ID_IMAGE_DELETE, .menu = N_("&Delete"), .keys = "Del"},
    {.id = ID_IMAGE_DELETE_PERMANENTLY, .menu = N_("Delete &Permanently"), .keys = "Shift+Del"},
    {.id = ID_IMAGE_WRITE_DESCRIPTIONS,
     .menu = N_("&Write Descriptions into Pictures"),
     .prompt = N_("Write every picture's description, rating, label and keywords into the picture "
                  "file, where other programs read them\nWrite Descriptions")},
    {.id = ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE,
     .menu = N_("Write descriptions into the pictures on save"),
     .prompt = N_("Write the descriptions into the pictures whenever a catalogue is saved\nWrite "
                  "Descriptions on Save"),
     .checkable = true},
    {.id = ID_IMAGE_ROTATE90,
     .menu = N_("Rotate 90 Right"),
     .keys = "Ctrl+R",
     .icon = ":/icons/rotate-right.svg"},
    {.id = ID_IMAGE_ROTATE180, .menu = N_("Rotate 180 Right")},
    {.id = ID_IMAGE_ROTATE270,
     .menu = N_("Rotate 270 Right"),
     .keys = "Ctrl+L",
     .icon = ":/icons/rotate-left.svg"},
    {.id = ID_IMAGE_FLIPX, .menu = N_("Flip X")},
    {.id = ID_IMAGE_FLIPY, .menu = N_("Flip Y")},
    {.id = ID_WINDOW_NEW,
     .menu = N_("&New Window"),
     .prompt = N_("Open another window for the active document\nNew Window")},
    {.id = ID_WINDOW_CASCADE,
     .menu = N_("&Cascade"),
     .prompt = N_("Arrange windows so they overlap\nCascade Windows")},
    {.id = ID_WINDOW_TILE_HORZ,
     .menu = N_("&Tile"),
     .prompt = N_("Arrange windows as non-overlapping tiles\nTile Windows")},
    {.id = ID_WINDOW_ARRANGE,
     .menu = N_("&Arrange Icons"),
     .prompt = N_("Arrange icons at the bottom of the window\nArrange Icons")},
    {.id = ID_WINDOW_CLOSE_IMAGES,
     .menu = N_("Close All &Images"),
     .prompt = N_("Close all image viewers\nClose Images"),
     .icon = ":/icons/close-images.svg"},
    {.id = ID_WINDOW_ARRANGE_IMAGES,
     .menu = N_("Arrange All Images"),
     .prompt = N_("Arrange All Images\nArrange Images"),
     .icon = ":/icons/arrange-images.svg"},
    {.id = ID_WINDOW_NEXT_IMAGE,
     .menu = N_("Ne&xt Image"),
     .prompt = N_("Proceed to the next image\nNext Image"),
     .keys = "Tab",
     .icon = ":/icons/next-image.svg"},
    {.id = ID_WINDOW_PREV_IMAGE,
     .menu = N_("&Previous Image"),
     .prompt = N_("Go back to the previous image\nPrevious Image"),
     .keys = "Shift+Tab",
     .icon = ":/icons/previous-image.svg"},
    {.id = ID_APP_ABOUT,
     .menu = N_("&About Vel..."),
     .prompt = N_("Display program information, version number and copyright\nAbout")},
    {.id = ID_VIEW_ZOOM_IN,
     .menu = N_("Zoom &In"),
     .prompt = N_("Show the picture larger\nZoom In"),
     .keys = "+ = Ctrl++ Ctrl+=",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_ZOOM_OUT,
     .menu = N_("Zoom &Out"),
     .prompt = N_("Show the picture smaller\nZoom Out"),
     .keys = "- Ctrl+-",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_ZOOM_FIT,
     .menu = N_("&Fit to Window"),
     .prompt = N_("Show the whole picture in the window\nFit to Window"),
     .keys = "Ctrl+0",
     .keysWork = KeysWork::InImageWindows,
     .checkable = true},
    {.id = ID_VIEW_ZOOM_100,
     .menu = N_("&100 %"),
     .prompt = N_("Show one pixel of the picture on one pixel of the screen\n100 %"),
     .keys = "Ctrl+1",
     .keysWork = KeysWork::InImageWindows,
     .checkable = true},
    {.id = ID_VIEW_NEVER_ENLARGE,
     .menu = N_("&Never Enlarge"),
     .prompt =
         N_("Fit shows pictures smaller than the window at 100 %, not enlarged\nNever Enlarge"),
     .checkable = true},
    {.id = ID_VIEW_NEXT_PICTURE,
     .menu = N_("Ne&xt Picture"),
     .prompt = N_("Show the catalogue's next picture in this window\nNext Picture"),
     .keys = "Space PgDown",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_PREV_PICTURE,
     .menu = N_("Pre&vious Picture"),
     .prompt = N_("Show the catalogue's previous picture in this window\nPrevious Picture"),
     .keys = "Backspace PgUp",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_FIRST_PICTURE,
     .menu = N_("Fi&rst Picture"),
     .prompt = N_("Show the catalogue's first picture in this window\nFirst Picture"),
     .keys = "Home",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_LAST_PICTURE,
     .menu = N_("L&ast Picture"),
     .prompt = N_("Show the catalogue's last picture in this window\nLast Picture"),
     .keys = "End",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_FULL_SCREEN,
     .menu = N_("F&ull Screen"),
     .prompt = N_("Show the picture alone on the whole screen\nFull Screen"),
     .keys = "F11",
     .checkable = true},
    {.id = ID_VIEW_SLIDESHOW,
     .menu = N_("Slides&how"),
     .prompt = N_("Show the catalogue's pictures one after another on the whole screen\nSlideshow"),
     .keys = "Shift+F5",
     .checkable = true},
    {.id = ID_VIEW_COMPARE,
     .menu = N_("&Compare with Next"),
     .prompt = N_("Show the picture beside the next one at the same zoom; Space keeps it and steps "
                  "the other on\nCompare with Next"),
     .keys = "C",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_COMPARE_FOUR,
     .menu = N_("Compare with Next Thr&ee"),
     .prompt =
         N_("Show the picture beside the next three at the same zoom; Space keeps it and steps "
            "the others on\nCompare with Next Three"),
     .keys = "Shift+C",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_ADVANCE_AFTER_TAGGING,
     .menu = N_("Next Picture After Ra&ting"),
     .prompt = N_("Show the next picture after a rating or label key (0 to 5, X, 6 to 9)\nNext "
                  "Picture After Rating"),
     .checkable = true},
    {.id = ID_VIEW_REFRESH,
     .menu = N_("R&efresh"),
     .prompt =
         N_("Look at the catalogue's folder again for pictures added, removed or changed\nRefresh"),
     .keys = "F5"},
    {.id = ID_VIEW_SORT_RATING,
     .menu = N_("Sort b&y Rating"),
     .prompt = N_(
         "List the pictures by their stars, the best first and the rejects last\nSort by Rating"),
     .checkable = true,
     .group = Group::Sort},
    {.id = ID_VIEW_SORT_DESCENDING,
     .menu = N_("Descendin&g"),
     .prompt = N_("List the pictures the other way round\nDescending"),
     .checkable = true},
    {.id = ID_VIEW_FILTER,
     .menu = N_("&Filter..."),
     .prompt = N_("Show only the pictures whose file name or description holds a text\nFilter"),
     .keys = "Ctrl+F"},
    {.id = ID_VIEW_THUMBNAILS_100,
     .menu = N_("&100 pixels"),
     .prompt = N_("Show the thumbnails 100 pixels wide\n100 pixels"),
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_150,
     .menu = N_("1&50 pixels"),
     .prompt = N_("Show the thumbnails 150 pixels wide\n150 pixels"),
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_200,
     .menu = N_("&200 pixels"),
     .prompt = N_("Show the thumbnails 200 pixels wide\n200 pixels"),
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_250,
     .menu = N_("25&0 pixels"),
     .prompt = N_("Show the thumbnails 250 pixels wide\n250 pixels"),
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_300,
     .menu = N_("&300 pixels"),
     .prompt = N_("Show the thumbnails 300 pixels wide\n300 pixels"),
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_400,
     .menu = N_("&400 pixels"),
     .prompt = N_("Show the thumbnails 400 pixels wide\n400 pixels"),
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_SLIDESHOW_2S,
     .menu = N_("&2 seconds"),
     .prompt = N_("Show each picture of a slideshow for 2 seconds\n2 seconds"),
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_3S,
     .menu = N_("&3 seconds"),
     .prompt = N_("Show each picture of a slideshow for 3 seconds\n3 seconds"),
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_4S,
     .menu = N_("&4 seconds"),
     .prompt = N_("Show each picture of a slideshow for 4 seconds\n4 seconds"),
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_5S,
     .menu = N_("&5 seconds"),
     .prompt = N_("Show each picture of a slideshow for 5 seconds\n5 seconds"),
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_8S,
     .menu = N_("&8 seconds"),
     .prompt = N_("Show each picture of a slideshow for 8 seconds\n8 seconds"),
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_10S,
     .menu = N_("1&0 seconds"),
     .prompt = N_("Show each picture of a slideshow for 10 seconds\n10 seconds"),
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_VIDEO_WHOLE,
     .menu = N_("&Whole Video"),
     .prompt = N_("Play each video of a slideshow to its end\nWhole Video"),
     .checkable = true,
     .group = Group::SlideshowVideoLimit},
    {.id = ID_VIEW_SLIDESHOW_VIDEO_5S,
     .menu = N_("&5 seconds"),
     .prompt = N_("Play at most 5 seconds of each video of a slideshow\n5 seconds"),
     .checkable = true,
     .group = Group::SlideshowVideoLimit},
    {.id = ID_VIEW_SLIDESHOW_VIDEO_10S,
     .menu = N_("1&0 seconds"),
     .prompt = N_("Play at most 10 seconds of each video of a slideshow\n10 seconds"),
     .checkable = true,
     .group = Group::SlideshowVideoLimit},
    {.id = ID_VIEW_SLIDESHOW_VIDEO_30S,
     .menu = N_("&30 seconds"),
     .prompt = N_("Play at most 30 seconds of each video of a slideshow\n30 seconds"),
     .checkable = true,
     .group = Group::SlideshowVideoLimit},
    {.id = ID_VIEW_PAIR_RAW,
     .menu = N_("RAW and &JPEG as One Picture"),
     .prompt =
         N_("List a RAW and the JPEG of its base name as one picture in the catalogues opened "
            "from now on\nRAW and JPEG as One Picture"),
     .checkable = true},
    {.id = ID_OPEN_EXPLORER,
     .prompt = N_("Open the catalogue's folder in the file manager\nOpen in File Manager"),
     .icon = ":/icons/explorer.svg"},
    {.id = ID_FILE_MRU_FILE2, .prompt = N_("Open this document")},
    {.id = ID_FILE_MRU_FILE3, .prompt = N_("Open this document")},
    {.id = ID_FILE_MRU_FILE4, .prompt = N_("Open this document")},
    {.id = ID_NEXT_PANE, .prompt = N_("Switch to the next window pane\nNext Pane"), .keys = "F6"},
    {.id = ID_PREV_PANE,
     .prompt = N_("Switch back to the previous window pane\nPrevious Pane"),
     .keys = "Shift+F6"},
};

// Two commands of one number would answer for each other in every menu.
constexpr bool IdsAreUnique(std::span<const Command> commands) {
    // Runs while compiling, through the static_assert below, so comparing every pair costs nothing
    // when the program starts.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // Starting at i + 1 compares each pair once and keeps a row from being compared with
        // itself. For three rows the pairs are 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < commands.size(); ++j) {
            if (commands[i].id == commands[j].id)
                return false;
        }
    }
    // Reached when no pair matched, which includes an empty or one-row table.
    return true;
}
// The listed commands and one command per order of the list.
template <std::size_t N>
constexpr std::array<Command, N + SortKeyTable::kCount>
WithSortCommands(const Command (&listed)[N]) {
    // The size is worked out from the listed array's length N and SortKeyTable::kCount, so a new
    // row in either table needs no number changed here.
    std::array<Command, N + SortKeyTable::kCount> all{};
    // The listed rows fill indexes 0 to N - 1, which is why the loop below writes from N on.
    std::copy(std::begin(listed), std::end(listed), all.begin());
    for (std::size_t k = 0; k < SortKeyTable::kCount; ++k) {
        // The row supplies the id, the menu text and the prompt, so a sort order is described in
        // SortKeyTable and not a second time here.
        const SortKeyRow& row = SortKeyTable::kRows[k];
        // The fields not named keep the defaults of Command: no keys, no icon,
        // KeysWork::Everywhere. Group::Sort puts these orders in the same choice of one as the
        // listed ID_VIEW_SORT_RATING, so that row and these must keep the same group.
        all[N + k] = {.id = row.command,
                      .menu = row.menu,
                      .prompt = row.prompt,
                      .checkable = true,
                      .group = Group::Sort};
    }
    return all;
}
// Being constexpr, the table can be checked by the static_assert below. It also lives as long as
// the program, which the span from Commands and the pointers from FindCommand depend on.
constexpr auto kCommands = WithSortCommands(kListedCommands);
// Covers the joined table, so an id in SortKeyTable that repeats a listed one stops the build too.
// It compares ids alone, not keys: two rows with the same key still compile.
static_assert(IdsAreUnique(kCommands), "two commands share an id");

// Stands in a menu for View > Sort by's orders, each row's command in the rows' order.
constexpr int kSortOrders = -1;

// Swaps the kSortOrders marker in a list of menu items for the sort commands and leaves the order
// of the other items as it was. With orders 7 and 8, {5, -1, 6} becomes {5, 7, 8, 6}. The list is
// taken by value, so the caller's own is not changed.
std::vector<int> WithSortOrders(std::vector<int> items) {
    // Finds the first marker only; a second one in the same list would stay in it as -1.
    const auto at = std::ranges::find(items, kSortOrders);
    // A list without the marker comes back unchanged.
    if (at == items.end())
        return items;
    // Gathered in a list of their own first, so that they go in with one insert and keep the order
    // of the rows.
    std::vector<int> orders;
    for (const SortKeyRow& row : SortKeyTable::All())
        orders.push_back(row.command);
    // erase returns the position of the item that followed the marker, and inserting there puts
    // the orders exactly where the marker stood. The old iterator must not be used after the
    // erase, hence the new one.
    const auto place = items.erase(at);
    items.insert(place, orders.begin(), orders.end());
    return items;
}

} // namespace

// Gives a view of the table, not a copy: the listed commands first, then the sort orders.
std::span<const Command> Commands() {
    return kCommands;
}

// Searches from the front and stops at the first match, which is also the only one because ids are
// unique. The menu text, prompt and icon lookups below go through here, so they agree on what an
// unknown id is. The pointer leads into kCommands and is not the caller's to free.
const Command* FindCommand(int commandId) {
    for (const Command& command : kCommands) {
        if (command.id == commandId)
            return &command;
    }
    // The callers below test for this and answer with an empty string.
    return nullptr;
}

// Cuts the row's key list at its blanks, in order, so the first element is the key a menu shows.
// "Ctrl+Z Alt+Backspace" gives two keys, and "+ = Ctrl++ Ctrl+=" gives four: a plus sign is part
// of a key and does not separate keys. A command without keys gives an empty vector.
std::vector<std::string> KeysOf(const Command& command) {
    std::vector<std::string> keys;
    std::string_view rest = command.keys;
    while (!rest.empty()) {
        // Keys must be one blank apart: with two in a row, the second would be found at position 0
        // and add an empty key.
        const std::size_t blank = rest.find(' ');
        // For the last key blank is npos, and substr then takes all that is left.
        keys.emplace_back(rest.substr(0, blank));
        // The npos case needs its own branch because npos + 1 wraps round to 0, which would keep
        // the whole rest and loop for ever.
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    return keys;
}

// Picks one of three menu bars, each a list of pop-ups from left to right. The pop-ups declared
// first are copied into the bars that use them, so a change to one of them reaches each of those
// bars. Titles are stored as N_ leaves them and are not passed through Tr here.
const std::vector<Popup>& MenuBar(int resourceId) {
    // File menu for the bar without a document: it has no items to close, save, publish or print.
    static const Popup fileMain{N_("&File"),
                                {ID_FILE_NEW, ID_FILE_OPEN, kSeparator, ID_FILE_PRINT_SETUP,
                                 kSeparator, ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT}};
    // Shared by the catalogue and image bars. Of the recent files only the first id is placed
    // here; the rows for files 2 to 4 have a prompt but no menu text.
    static const Popup fileDocument{
        N_("&File"),
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator,
         ID_FILE_PUBLISH, ID_FILE_UPDATE_WEB_PAGE, kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
         ID_FILE_PRINT_SETUP, kSeparator, ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT}};
    // Used by the catalogue and image bars. The bar without a document has a shorter Edit menu of
    // its own, with just the folder search, so a new item that should show there as well must be
    // added in both places.
    static const Popup edit{N_("&Edit"),
                            {ID_EDIT_UNDO, ID_EDIT_REDO, kSeparator, ID_EDIT_CUT, ID_EDIT_COPY,
                             ID_EDIT_PASTE, kSeparator, ID_EDIT_PROPERTIES, kSeparator,
                             ID_EDIT_FIND_IN_FOLDERS}};
    // Left out of the bar without a document, which goes from View straight to Help.
    static const Popup window{N_("&Window"),
                              {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ,
                               ID_WINDOW_ARRANGE, kSeparator, ID_WINDOW_CLOSE_IMAGES,
                               ID_WINDOW_ARRANGE_IMAGES, ID_WINDOW_NEXT_IMAGE,
                               ID_WINDOW_PREV_IMAGE}};
    static const Popup help{N_("&Help"), {ID_APP_ABOUT}};

    // ID_VIEW_TOOLBARS stands for a submenu: its items come from SubMenu, not from this list.
    static const std::vector<Popup> mainFrame{
        fileMain,
        {N_("&Edit"), {ID_EDIT_FIND_IN_FOLDERS}},
        {N_("&View"), {ID_VIEW_TOOLBARS, ID_VIEW_STATUS_BAR, ID_VIEW_FOLDERS}},
        help};
    // The View list passes through WithSortOrders, so the kSortOrders marker is replaced before
    // the bar is stored and a caller does not meet it. ID_VIEW_THUMBNAIL_SIZE,
    // ID_VIEW_SLIDESHOW_INTERVAL and ID_VIEW_SLIDESHOW_VIDEO_LIMIT have no row in kListedCommands;
    // SubMenu supplies both their title and their items.
    static const std::vector<Popup> catalogue{
        fileDocument,
        edit,
        {N_("&View"), WithSortOrders({ID_VIEW_ICON,
                                      ID_VIEW_SMALLICON,
                                      ID_VIEW_LIST,
                                      ID_VIEW_REPORT,
                                      kSeparator,
                                      kSortOrders,
                                      ID_VIEW_SORT_RATING,
                                      ID_VIEW_SORT_DESCENDING,
                                      kSeparator,
                                      ID_VIEW_THUMBNAIL_SIZE,
                                      ID_VIEW_FILTER,
                                      ID_VIEW_REFRESH,
                                      ID_VIEW_PAIR_RAW,
                                      kSeparator,
                                      ID_VIEW_FULL_SCREEN,
                                      ID_VIEW_SLIDESHOW,
                                      ID_VIEW_SLIDESHOW_INTERVAL,
                                      ID_VIEW_SLIDESHOW_VIDEO_LIMIT,
                                      kSeparator,
                                      ID_VIEW_TOOLBARS,
                                      ID_VIEW_STATUS_BAR,
                                      ID_VIEW_FOLDERS,
                                      ID_VIEW_KEYWORDS})},
        {N_("&Image"),
         {ID_IMAGE_OPEN, kSeparator, ID_IMAGE_ROTATE90, ID_IMAGE_ROTATE180, ID_IMAGE_ROTATE270,
          kSeparator, ID_IMAGE_FLIPX, ID_IMAGE_FLIPY, kSeparator, ID_IMAGE_DELETE,
          ID_IMAGE_DELETE_PERMANENTLY, kSeparator, ID_IMAGE_WRITE_DESCRIPTIONS,
          ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE}},
        window,
        help};
    // This View list has no sort orders and so needs no WithSortOrders; a kSortOrders marker added
    // here would stay in the menu as -1.
    static const std::vector<Popup> image{
        fileDocument,
        edit,
        {N_("&View"),
         {ID_VIEW_ZOOM_IN,
          ID_VIEW_ZOOM_OUT,
          ID_VIEW_ZOOM_FIT,
          ID_VIEW_ZOOM_100,
          kSeparator,
          ID_VIEW_NEVER_ENLARGE,
          kSeparator,
          ID_VIEW_NEXT_PICTURE,
          ID_VIEW_PREV_PICTURE,
          ID_VIEW_FIRST_PICTURE,
          ID_VIEW_LAST_PICTURE,
          kSeparator,
          ID_VIEW_FULL_SCREEN,
          ID_VIEW_SLIDESHOW,
          ID_VIEW_SLIDESHOW_INTERVAL,
          ID_VIEW_SLIDESHOW_VIDEO_LIMIT,
          kSeparator,
          ID_VIEW_COMPARE,
          ID_VIEW_COMPARE_FOUR,
          ID_VIEW_ADVANCE_AFTER_TAGGING}},
        {N_("&Image"),
         {ID_IMAGE_ROTATE90, ID_IMAGE_ROTATE180, ID_IMAGE_ROTATE270, kSeparator, ID_IMAGE_FLIPX,
          ID_IMAGE_FLIPY, kSeparator, ID_IMAGE_DELETE, ID_IMAGE_DELETE_PERMANENTLY}},
        window,
        help};
    // The catalogue and image bars are picked by their own ids.
    switch (resourceId) {
    case IDR_VELTYPE:
        return catalogue;
    case IDR_IMAGETYPE:
        return image;
    // IDR_MAINFRAME lands here together with any id not named above, so a caller gets a usable bar
    // for every number.
    default:
        return mainFrame;
    }
}

// Lets a menu builder tell a submenu from a plain command: a non-null answer means the item opens
// the pop-up, null means it is a command or a separator. The pointer leads to a static and stays
// valid.
const Popup* SubMenu(int itemId) {
    // These two are switched on and off separately, so their rows have no Group, unlike the items
    // of the three pop-ups below.
    static const Popup toolbars{N_("&Toolbars"), {ID_VIEW_TOOLBAR, ID_VIEW_IMAGEBAR}};
    // Each item's row has Group::ThumbnailSize. A new size needs a row in that group as well as a
    // place here, or it would not belong to the same choice of one.
    static const Popup thumbnailSize{N_("Thu&mbnail Size"),
                                     {ID_VIEW_THUMBNAILS_100, ID_VIEW_THUMBNAILS_150,
                                      ID_VIEW_THUMBNAILS_200, ID_VIEW_THUMBNAILS_250,
                                      ID_VIEW_THUMBNAILS_300, ID_VIEW_THUMBNAILS_400}};
    // The items' rows share Group::SlideshowInterval.
    static const Popup slideshowInterval{N_("Slidesho&w Interval"),
                                         {ID_VIEW_SLIDESHOW_2S, ID_VIEW_SLIDESHOW_3S,
                                          ID_VIEW_SLIDESHOW_4S, ID_VIEW_SLIDESHOW_5S,
                                          ID_VIEW_SLIDESHOW_8S, ID_VIEW_SLIDESHOW_10S}};
    // The items' rows share Group::SlideshowVideoLimit, which is separate from the interval's
    // group: the 5 seconds here and the 5 seconds above are two commands with different ids.
    static const Popup slideshowVideoLimit{N_("&Play Videos in Slideshows"),
                                           {ID_VIEW_SLIDESHOW_VIDEO_WHOLE,
                                            ID_VIEW_SLIDESHOW_VIDEO_5S, ID_VIEW_SLIDESHOW_VIDEO_10S,
                                            ID_VIEW_SLIDESHOW_VIDEO_30S}};
    // An id that opens a submenu needs a case here besides its place in a menu bar; without it the
    // item would be taken for a plain command.
    switch (itemId) {
    case ID_VIEW_SLIDESHOW_VIDEO_LIMIT:
        return &slideshowVideoLimit;
    case ID_VIEW_TOOLBARS:
        return &toolbars;
    case ID_VIEW_THUMBNAIL_SIZE:
        return &thumbnailSize;
    case ID_VIEW_SLIDESHOW_INTERVAL:
        return &slideshowInterval;
    default:
        return nullptr;
    }
}

// Joins the translated menu text and the first key with a tab, which Qt's menus show as a separate
// shortcut column. ID_FILE_NEW gives "&New\tCtrl+N" in English, and ID_IMAGE_FLIPX, which has no
// key, gives "Flip X" with no tab.
std::string MenuText(int commandId) {
    const Command* command = FindCommand(commandId);
    // A row without menu text, such as ID_NEXT_PANE, answers like an unknown id, even though it
    // has keys.
    if (!command || command->menu.empty())
        return {};
    const std::vector<std::string> keys = KeysOf(*command);
    // The view is copied into a std::string because c_str() guarantees the closing zero and a
    // string_view does not. The copy lives until the end of the whole expression, so it outlasts
    // the call. The key itself is not translated.
    return Tr(std::string(command->menu).c_str()) +
           (keys.empty() ? std::string() : "\t" + keys.front());
}

// Builds the same form as MenuText from the row's detailed text, with detail put in place of %1.
// In this table undo and redo are the commands that have such a text.
std::string MenuTextWithDetail(int commandId, const std::string& detail) {
    const Command* command = FindCommand(commandId);
    // Falls back to the plain text, so a caller can use this for any command; an unknown id ends
    // as an empty string there.
    if (!command || command->detailedMenu.empty())
        return MenuText(commandId);
    const std::vector<std::string> keys = KeysOf(*command);
    // Translation comes before filling in: Tr has to be given the fixed text with its %1, since
    // the finished text differs with every detail.
    return Fill(Tr(std::string(command->detailedMenu).c_str()), detail) +
           (keys.empty() ? std::string() : "\t" + keys.front());
}

// Translates prompt and tooltip as one text, so a translation must keep the "\n" for StatusPrompt
// and ToolTip to be able to split it.
std::string CommandString(int commandId) {
    const Command* command = FindCommand(commandId);
    // The null test has to come first, as the prompt is read through the pointer. Commands without
    // a prompt, such as ID_VIEW_ICON, give an empty string.
    return command && !command->prompt.empty() ? Tr(std::string(command->prompt).c_str())
                                               : std::string();
}

// Takes the part before the line break: "Print the active document" for ID_FILE_PRINT in English.
std::string StatusPrompt(int commandId) {
    const std::string text = CommandString(commandId);
    // Without a line break find gives npos and the whole text is the prompt, as for "Open this
    // document" on the recent files.
    return text.substr(0, text.find('\n'));
}

// Takes the part after the line break: "Print" for ID_FILE_PRINT in English.
std::string ToolTip(int commandId) {
    const std::string text = CommandString(commandId);
    const auto newline = text.find('\n');
    // A prompt without a line break has no tooltip. The test is needed because npos + 1 wraps
    // round to 0 and would return the whole prompt.
    return newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

// Derives the key tables from the command rows, so a key is written once, in its row, and the menu
// text and the shortcut cannot differ.
const std::vector<Accelerator>& Accelerators(int resourceId) {
    // Goes through all commands and keeps the keys of one KeysWork value. Each key becomes an
    // entry of its own: ID_EDIT_REDO adds Ctrl+Shift+Z and Ctrl+Y, both with the same id, while a
    // command without keys adds nothing.
    const auto keysThatWork = [](KeysWork where) {
        std::vector<Accelerator> accelerators;
        for (const Command& command : kCommands) {
            // A command has one KeysWork value for all its keys, so its keys land in one table
            // together and not in both.
            if (command.keysWork != where)
                continue;
            // KeysOf returns a new vector that lives for the length of the loop, so its strings
            // can be moved out without touching the row.
            for (std::string& key : KeysOf(command))
                accelerators.push_back({std::move(key), command.id});
        }
        return accelerators;
    };
    // Built once and kept: kCommands is constant, so the tables cannot go out of date.
    static const std::vector<Accelerator> mainFrame = keysThatWork(KeysWork::Everywhere);
    static const std::vector<Accelerator> image = keysThatWork(KeysWork::InImageWindows);
    static const std::vector<Accelerator> none;
    // IDR_VELTYPE falls to the empty table, so a catalogue window adds no keys to those of
    // IDR_MAINFRAME.
    switch (resourceId) {
    case IDR_MAINFRAME:
        return mainFrame;
    case IDR_IMAGETYPE:
        return image;
    default:
        return none;
    }
}

// Lists the buttons by command id; their pictures come from IconPath and their tooltips from
// ToolTip. Each command placed here has an icon in its row, and a command added to a bar needs one
// too, or IconPath gives an empty path.
const std::vector<int>& ToolBar(int resourceId) {
    // ID_OPEN_EXPLORER stands on both toolbars and in no menu, which is why its row has no menu
    // text.
    static const std::vector<int> mainBar{
        ID_FILE_NEW,  ID_FILE_OPEN,  ID_FILE_SAVE, kSeparator,         ID_EDIT_CUT,
        ID_EDIT_COPY, ID_EDIT_PASTE, kSeparator,   ID_IMAGE_ROTATE270, ID_IMAGE_ROTATE90,
        kSeparator,   ID_FILE_PRINT, kSeparator,   ID_OPEN_EXPLORER};
    static const std::vector<int> imageBar{
        ID_WINDOW_CLOSE_IMAGES, ID_WINDOW_ARRANGE_IMAGES, kSeparator,
        ID_WINDOW_PREV_IMAGE,   ID_WINDOW_NEXT_IMAGE,     kSeparator,
        ID_OPEN_EXPLORER};
    static const std::vector<int> none;
    if (resourceId == IDR_MAINFRAME)
        return mainBar;
    if (resourceId == IDR_IMAGEBAR)
        return imageBar;
    // Any other id gets an empty bar, not an error.
    return none;
}

// Gives an empty string both for an unknown id and for a row without an icon.
std::string IconPath(int commandId) {
    const Command* command = FindCommand(commandId);
    return command ? std::string(command->icon) : std::string();
}

// Shortens a path to its first directory, "..." and as many whole last components as fit.
// "/data/photos/summer/pictures.xml" has 32 characters; with maxLength 25 it becomes
// "/data/.../pictures.xml", which has 22.
std::string AbbreviatePath(const std::string& path, std::size_t maxLength) {
    // An empty path returns here too, so the call of front() below has a character to read.
    if (path.size() <= maxLength)
        return path;
    static const std::string ellipsis = "...";
    // Keep "/first/" at the front and whole trailing components at the back.
    const auto firstEnd = path.find('/', path.front() == '/' ? 1 : 0);
    // The search starts after a leading slash, so "/data/photos" gives "/data/" and not just "/";
    // "data/photos" gives "data/". The head keeps its closing slash. It is empty when the path has
    // no directory to keep, as in "/pictures.xml".
    const std::string head =
        firstEnd == std::string::npos ? std::string() : path.substr(0, firstEnd + 1);
    std::string tail;
    std::size_t pos = path.size();
    // Walks from the end towards the front, one component per round, and keeps the longest tail
    // that still fits. In the example above "/pictures.xml" makes 6 + 3 + 13 = 22 and is kept;
    // "/summer/pictures.xml" makes 29, more than 25, and ends the loop.
    while (pos > 0) {
        const auto slash = path.rfind('/', pos - 1);
        // Stops at the slash that closes the head, whose position is head.size() - 1; going
        // further would show the first directory twice.
        if (slash == std::string::npos || slash < head.size())
            break;
        // The candidate starts with its slash, so the "..." is followed by a separator in the
        // result.
        const std::string candidate = path.substr(slash);
        if (head.size() + ellipsis.size() + candidate.size() > maxLength)
            break;
        tail = candidate;
        // The next search begins one character before this slash, so every round moves forward in
        // the path's components and the loop ends.
        pos = slash;
    }
    // Here the head is dropped as well. With maxLength 15 the example path gives
    // "...pictures.xml": 3 characters for the dots and the last 12 of the path.
    if (tail.empty()) {
        // Not even the file name fits beside the head: keep the end of the file name.
        const std::size_t keep = maxLength > ellipsis.size() ? maxLength - ellipsis.size() : 0;
        // keep is smaller than the path's length, because longer paths alone get past the first
        // test, so the subtraction cannot go below zero. With a maxLength of 3 or less keep is 0
        // and the result is just "...".
        return ellipsis + path.substr(path.size() - keep);
    }
    return head + ellipsis + tail;
}

// Numbers the entries from 1 and makes the number's first digit the access key. Index 0 with
// "/data/a&b.xml" gives "&1 /data/a&&b.xml".
std::string RecentFileMenuText(std::size_t index, const std::string& path, std::size_t maxLength) {
    std::string shown;
    // The path is shortened before its ampersands are doubled, so maxLength counts the characters
    // the user sees, and a doubled pair cannot be cut in two. The returned text can therefore be
    // longer than maxLength.
    for (char c : AbbreviatePath(path, maxLength)) {
        // In a Qt menu text a single "&" marks the access key and is not shown; "&&" shows one.
        // Without the doubling, a folder name with "&" would lose it on screen.
        if (c == '&')
            shown += '&';
        shown += c;
    }
    return "&" + std::to_string(index + 1) + " " + shown;
}

} // namespace resources
