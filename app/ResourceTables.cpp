#include "app/ResourceTables.h"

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
     .menu = "&New",
     .prompt = "Create a new document\nNew",
     .keys = "Ctrl+N",
     .icon = ":/icons/new.svg"},
    {.id = ID_FILE_OPEN,
     .menu = "&Open...",
     .prompt = "Open an existing document\nOpen",
     .keys = "Ctrl+O",
     .icon = ":/icons/open.svg"},
    {.id = ID_FILE_CLOSE, .menu = "&Close", .prompt = "Close the active document\nClose"},
    {.id = ID_FILE_SAVE,
     .menu = "&Save",
     .prompt = "Save the active document\nSave",
     .keys = "Ctrl+S",
     .icon = ":/icons/save.svg"},
    {.id = ID_FILE_SAVE_AS,
     .menu = "Save &As...",
     .prompt = "Save the active document with a new name\nSave As"},
    {.id = ID_FILE_PUBLISH,
     .menu = "Publish &Web Page",
     .prompt = "Write index.html, the catalogue's web page, beside pictures.xml\nPublish Web Page"},
    {.id = ID_FILE_UPDATE_WEB_PAGE,
     .menu = "Update the web page on save",
     .prompt = "Bring the catalogue's web page up to date whenever the catalogue is saved\nUpdate "
               "Web Page on Save",
     .checkable = true},
    {.id = ID_FILE_PRINT,
     .menu = "&Print...",
     .prompt = "Print the active document\nPrint",
     .keys = "Ctrl+P",
     .icon = ":/icons/print.svg"},
    {.id = ID_FILE_PRINT_PREVIEW,
     .menu = "Print Pre&view",
     .prompt = "Display full pages\nPrint Preview"},
    {.id = ID_FILE_PRINT_SETUP,
     .menu = "P&rint Setup...",
     .prompt = "Change the printer and printing options\nPrint Setup"},
    {.id = ID_FILE_MRU_FILE1, .menu = "Recent File", .prompt = "Open this document"},
    {.id = ID_APP_EXIT,
     .menu = "E&xit",
     .prompt = "Quit the application; prompts to save documents\nExit",
     .keys = "Ctrl+Q"},
    {.id = ID_EDIT_UNDO,
     .menu = "&Undo",
     .prompt = "Undo the last action\nUndo",
     .keys = "Ctrl+Z Alt+Backspace"},
    {.id = ID_EDIT_REDO,
     .menu = "&Redo",
     .prompt = "Redo the previously undone action\nRedo",
     .keys = "Ctrl+Shift+Z Ctrl+Y"},
    {.id = ID_EDIT_CUT,
     .menu = "Cu&t",
     .prompt = "Cut the selection and put it on the Clipboard\nCut",
     .keys = "Ctrl+X",
     .icon = ":/icons/cut.svg"},
    {.id = ID_EDIT_COPY,
     .menu = "&Copy",
     .prompt = "Copy the selection and put it on the Clipboard\nCopy",
     .keys = "Ctrl+C Ctrl+Ins",
     .icon = ":/icons/copy.svg"},
    {.id = ID_EDIT_PASTE,
     .menu = "&Paste",
     .prompt = "Insert Clipboard contents\nPaste",
     .keys = "Ctrl+V Shift+Ins",
     .icon = ":/icons/paste.svg"},
    {.id = ID_EDIT_PROPERTIES, .menu = "Pr&operties..."},
    {.id = ID_EDIT_FIND_IN_FOLDERS,
     .menu = "&Find in Folders...",
     .prompt = "Find pictures in every catalogue of the folder tree\nFind in Folders",
     .keys = "Ctrl+Shift+F"},
    {.id = ID_VIEW_ICON, .menu = "&Icon", .checkable = true, .group = Group::ListMode},
    {.id = ID_VIEW_SMALLICON, .menu = "&Small Icon", .checkable = true, .group = Group::ListMode},
    {.id = ID_VIEW_LIST, .menu = "&List", .checkable = true, .group = Group::ListMode},
    {.id = ID_VIEW_REPORT, .menu = "&Report", .checkable = true, .group = Group::ListMode},
    {.id = ID_VIEW_TOOLBARS, .menu = "&Toolbars"},
    {.id = ID_VIEW_TOOLBAR,
     .menu = "&Main Toolbar",
     .prompt = "Show or hide the main toolbar\nMain Toolbar",
     .checkable = true},
    {.id = ID_VIEW_IMAGEBAR,
     .menu = "&Image Toolbar",
     .prompt = "Show or hide the image toolbar\nImage Toolbar",
     .checkable = true},
    {.id = ID_VIEW_STATUS_BAR,
     .menu = "Status &Bar",
     .prompt = "Show or hide the status bar\nStatus Bar",
     .checkable = true},
    {.id = ID_VIEW_FOLDERS,
     .menu = "F&olders",
     .prompt = "Show or hide the folder tree of your photo archive\nFolders",
     .checkable = true},
    {.id = ID_VIEW_KEYWORDS,
     .menu = "&Keywords",
     .prompt = "Show or hide the catalogue's keywords, checked for the selection\nKeywords",
     .checkable = true},
    {.id = ID_IMAGE_OPEN, .menu = "&Open"},
    {.id = ID_IMAGE_DELETE, .menu = "&Delete", .keys = "Del"},
    {.id = ID_IMAGE_DELETE_PERMANENTLY, .menu = "Delete &Permanently", .keys = "Shift+Del"},
    {.id = ID_IMAGE_WRITE_DESCRIPTIONS,
     .menu = "&Write Descriptions into Pictures",
     .prompt = "Write every picture's description, rating, label and keywords into the picture "
               "file, where other programs read them\nWrite Descriptions"},
    {.id = ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE,
     .menu = "Write descriptions into the pictures on save",
     .prompt = "Write the descriptions into the pictures whenever a catalogue is saved\nWrite "
               "Descriptions on Save",
     .checkable = true},
    {.id = ID_IMAGE_ROTATE90,
     .menu = "Rotate 90 Right",
     .keys = "Ctrl+R",
     .icon = ":/icons/rotate-right.svg"},
    {.id = ID_IMAGE_ROTATE180, .menu = "Rotate 180 Right"},
    {.id = ID_IMAGE_ROTATE270,
     .menu = "Rotate 270 Right",
     .keys = "Ctrl+L",
     .icon = ":/icons/rotate-left.svg"},
    {.id = ID_IMAGE_FLIPX, .menu = "Flip X"},
    {.id = ID_IMAGE_FLIPY, .menu = "Flip Y"},
    {.id = ID_WINDOW_NEW,
     .menu = "&New Window",
     .prompt = "Open another window for the active document\nNew Window"},
    {.id = ID_WINDOW_CASCADE,
     .menu = "&Cascade",
     .prompt = "Arrange windows so they overlap\nCascade Windows"},
    {.id = ID_WINDOW_TILE_HORZ,
     .menu = "&Tile",
     .prompt = "Arrange windows as non-overlapping tiles\nTile Windows"},
    {.id = ID_WINDOW_ARRANGE,
     .menu = "&Arrange Icons",
     .prompt = "Arrange icons at the bottom of the window\nArrange Icons"},
    {.id = ID_WINDOW_CLOSE_IMAGES,
     .menu = "Close All &Images",
     .prompt = "Close all image viewers\nClose Images",
     .icon = ":/icons/close-images.svg"},
    {.id = ID_WINDOW_ARRANGE_IMAGES,
     .menu = "Arrange All Images",
     .prompt = "Arrange All Images\nArrange Images",
     .icon = ":/icons/arrange-images.svg"},
    {.id = ID_WINDOW_NEXT_IMAGE,
     .menu = "Ne&xt Image",
     .prompt = "Proceed to the next image\nNext Image",
     .keys = "Tab",
     .icon = ":/icons/next-image.svg"},
    {.id = ID_WINDOW_PREV_IMAGE,
     .menu = "&Previous Image",
     .prompt = "Go back to the previous image\nPrevious Image",
     .keys = "Shift+Tab",
     .icon = ":/icons/previous-image.svg"},
    {.id = ID_APP_ABOUT,
     .menu = "&About Vel...",
     .prompt = "Display program information, version number and copyright\nAbout"},
    {.id = ID_VIEW_ZOOM_IN,
     .menu = "Zoom &In",
     .prompt = "Show the picture larger\nZoom In",
     .keys = "+ = Ctrl++ Ctrl+=",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_ZOOM_OUT,
     .menu = "Zoom &Out",
     .prompt = "Show the picture smaller\nZoom Out",
     .keys = "- Ctrl+-",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_ZOOM_FIT,
     .menu = "&Fit to Window",
     .prompt = "Show the whole picture in the window\nFit to Window",
     .keys = "Ctrl+0",
     .keysWork = KeysWork::InImageWindows,
     .checkable = true},
    {.id = ID_VIEW_ZOOM_100,
     .menu = "&100 %",
     .prompt = "Show one pixel of the picture on one pixel of the screen\n100 %",
     .keys = "Ctrl+1",
     .keysWork = KeysWork::InImageWindows,
     .checkable = true},
    {.id = ID_VIEW_NEVER_ENLARGE,
     .menu = "&Never Enlarge",
     .prompt = "Fit shows pictures smaller than the window at 100 %, not enlarged\nNever Enlarge",
     .checkable = true},
    {.id = ID_VIEW_NEXT_PICTURE,
     .menu = "Ne&xt Picture",
     .prompt = "Show the catalogue's next picture in this window\nNext Picture",
     .keys = "Space PgDown",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_PREV_PICTURE,
     .menu = "Pre&vious Picture",
     .prompt = "Show the catalogue's previous picture in this window\nPrevious Picture",
     .keys = "Backspace PgUp",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_FIRST_PICTURE,
     .menu = "Fi&rst Picture",
     .prompt = "Show the catalogue's first picture in this window\nFirst Picture",
     .keys = "Home",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_LAST_PICTURE,
     .menu = "L&ast Picture",
     .prompt = "Show the catalogue's last picture in this window\nLast Picture",
     .keys = "End",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_FULL_SCREEN,
     .menu = "F&ull Screen",
     .prompt = "Show the picture alone on the whole screen\nFull Screen",
     .keys = "F11",
     .checkable = true},
    {.id = ID_VIEW_SLIDESHOW,
     .menu = "Slides&how",
     .prompt = "Show the catalogue's pictures one after another on the whole screen\nSlideshow",
     .keys = "Shift+F5",
     .checkable = true},
    {.id = ID_VIEW_COMPARE,
     .menu = "&Compare with Next",
     .prompt = "Show the picture beside the next one at the same zoom; Space keeps it and steps "
               "the other on\nCompare with Next",
     .keys = "C",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_COMPARE_FOUR,
     .menu = "Compare with Next Thr&ee",
     .prompt = "Show the picture beside the next three at the same zoom; Space keeps it and steps "
               "the others on\nCompare with Next Three",
     .keys = "Shift+C",
     .keysWork = KeysWork::InImageWindows},
    {.id = ID_VIEW_ADVANCE_AFTER_TAGGING,
     .menu = "Next Picture After Ra&ting",
     .prompt = "Show the next picture after a rating or label key (0 to 5, X, 6 to 9)\nNext "
               "Picture After Rating",
     .checkable = true},
    {.id = ID_VIEW_REFRESH,
     .menu = "R&efresh",
     .prompt =
         "Look at the catalogue's folder again for pictures added, removed or changed\nRefresh",
     .keys = "F5"},
    {.id = ID_VIEW_SORT_RATING,
     .menu = "Sort b&y Rating",
     .prompt =
         "List the pictures by their stars, the best first and the rejects last\nSort by Rating",
     .checkable = true,
     .group = Group::Sort},
    {.id = ID_VIEW_SORT_DESCENDING,
     .menu = "Descendin&g",
     .prompt = "List the pictures the other way round\nDescending",
     .checkable = true},
    {.id = ID_VIEW_FILTER,
     .menu = "&Filter...",
     .prompt = "Show only the pictures whose file name or description holds a text\nFilter",
     .keys = "Ctrl+F"},
    {.id = ID_VIEW_THUMBNAILS_100,
     .menu = "&100 pixels",
     .prompt = "Show the thumbnails 100 pixels wide\n100 pixels",
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_150,
     .menu = "1&50 pixels",
     .prompt = "Show the thumbnails 150 pixels wide\n150 pixels",
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_200,
     .menu = "&200 pixels",
     .prompt = "Show the thumbnails 200 pixels wide\n200 pixels",
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_250,
     .menu = "25&0 pixels",
     .prompt = "Show the thumbnails 250 pixels wide\n250 pixels",
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_300,
     .menu = "&300 pixels",
     .prompt = "Show the thumbnails 300 pixels wide\n300 pixels",
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_THUMBNAILS_400,
     .menu = "&400 pixels",
     .prompt = "Show the thumbnails 400 pixels wide\n400 pixels",
     .checkable = true,
     .group = Group::ThumbnailSize},
    {.id = ID_VIEW_SLIDESHOW_2S,
     .menu = "&2 seconds",
     .prompt = "Show each picture of a slideshow for 2 seconds\n2 seconds",
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_3S,
     .menu = "&3 seconds",
     .prompt = "Show each picture of a slideshow for 3 seconds\n3 seconds",
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_4S,
     .menu = "&4 seconds",
     .prompt = "Show each picture of a slideshow for 4 seconds\n4 seconds",
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_5S,
     .menu = "&5 seconds",
     .prompt = "Show each picture of a slideshow for 5 seconds\n5 seconds",
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_8S,
     .menu = "&8 seconds",
     .prompt = "Show each picture of a slideshow for 8 seconds\n8 seconds",
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_10S,
     .menu = "1&0 seconds",
     .prompt = "Show each picture of a slideshow for 10 seconds\n10 seconds",
     .checkable = true,
     .group = Group::SlideshowInterval},
    {.id = ID_VIEW_SLIDESHOW_VIDEO_WHOLE,
     .menu = "&Whole Video",
     .prompt = "Play each video of a slideshow to its end\nWhole Video",
     .checkable = true,
     .group = Group::SlideshowVideoLimit},
    {.id = ID_VIEW_SLIDESHOW_VIDEO_5S,
     .menu = "&5 seconds",
     .prompt = "Play at most 5 seconds of each video of a slideshow\n5 seconds",
     .checkable = true,
     .group = Group::SlideshowVideoLimit},
    {.id = ID_VIEW_SLIDESHOW_VIDEO_10S,
     .menu = "1&0 seconds",
     .prompt = "Play at most 10 seconds of each video of a slideshow\n10 seconds",
     .checkable = true,
     .group = Group::SlideshowVideoLimit},
    {.id = ID_VIEW_SLIDESHOW_VIDEO_30S,
     .menu = "&30 seconds",
     .prompt = "Play at most 30 seconds of each video of a slideshow\n30 seconds",
     .checkable = true,
     .group = Group::SlideshowVideoLimit},
    {.id = ID_VIEW_PAIR_RAW,
     .menu = "RAW and &JPEG as One Picture",
     .prompt = "List a RAW and the JPEG of its base name as one picture in the catalogues opened "
               "from now on\nRAW and JPEG as One Picture",
     .checkable = true},
    {.id = ID_OPEN_EXPLORER,
     .prompt = "Open the catalogue's folder in the file manager\nOpen in File Manager",
     .icon = ":/icons/explorer.svg"},
    {.id = ID_FILE_MRU_FILE2, .prompt = "Open this document"},
    {.id = ID_FILE_MRU_FILE3, .prompt = "Open this document"},
    {.id = ID_FILE_MRU_FILE4, .prompt = "Open this document"},
    {.id = ID_NEXT_PANE, .prompt = "Switch to the next window pane\nNext Pane", .keys = "F6"},
    {.id = ID_PREV_PANE,
     .prompt = "Switch back to the previous window pane\nPrevious Pane",
     .keys = "Shift+F6"},
};

// Two commands of one number would answer for each other in every menu.
constexpr bool IdsAreUnique(std::span<const Command> commands) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        for (std::size_t j = i + 1; j < commands.size(); ++j) {
            if (commands[i].id == commands[j].id)
                return false;
        }
    }
    return true;
}
// The listed commands and one command per order of the list.
template <std::size_t N>
constexpr std::array<Command, N + SortKeyTable::kCount>
WithSortCommands(const Command (&listed)[N]) {
    std::array<Command, N + SortKeyTable::kCount> all{};
    std::copy(std::begin(listed), std::end(listed), all.begin());
    for (std::size_t k = 0; k < SortKeyTable::kCount; ++k) {
        const SortKeyRow& row = SortKeyTable::kRows[k];
        all[N + k] = {.id = row.command,
                      .menu = row.menu,
                      .prompt = row.prompt,
                      .checkable = true,
                      .group = Group::Sort};
    }
    return all;
}
constexpr auto kCommands = WithSortCommands(kListedCommands);
static_assert(IdsAreUnique(kCommands), "two commands share an id");

// Stands in a menu for View > Sort by's orders, each row's command in the rows' order.
constexpr int kSortOrders = -1;

std::vector<int> WithSortOrders(std::vector<int> items) {
    const auto at = std::ranges::find(items, kSortOrders);
    if (at == items.end())
        return items;
    std::vector<int> orders;
    for (const SortKeyRow& row : SortKeyTable::All())
        orders.push_back(row.command);
    const auto place = items.erase(at);
    items.insert(place, orders.begin(), orders.end());
    return items;
}

} // namespace

std::span<const Command> Commands() {
    return kCommands;
}

const Command* FindCommand(int commandId) {
    for (const Command& command : kCommands) {
        if (command.id == commandId)
            return &command;
    }
    return nullptr;
}

std::vector<std::string> KeysOf(const Command& command) {
    std::vector<std::string> keys;
    std::string_view rest = command.keys;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        keys.emplace_back(rest.substr(0, blank));
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    return keys;
}

const std::vector<Popup>& MenuBar(int resourceId) {
    static const Popup fileMain{"&File",
                                {ID_FILE_NEW, ID_FILE_OPEN, kSeparator, ID_FILE_PRINT_SETUP,
                                 kSeparator, ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT}};
    static const Popup fileDocument{
        "&File",
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator,
         ID_FILE_PUBLISH, ID_FILE_UPDATE_WEB_PAGE, kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
         ID_FILE_PRINT_SETUP, kSeparator, ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT}};
    static const Popup edit{"&Edit",
                            {ID_EDIT_UNDO, ID_EDIT_REDO, kSeparator, ID_EDIT_CUT, ID_EDIT_COPY,
                             ID_EDIT_PASTE, kSeparator, ID_EDIT_PROPERTIES, kSeparator,
                             ID_EDIT_FIND_IN_FOLDERS}};
    static const Popup window{"&Window",
                              {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ,
                               ID_WINDOW_ARRANGE, kSeparator, ID_WINDOW_CLOSE_IMAGES,
                               ID_WINDOW_ARRANGE_IMAGES, ID_WINDOW_NEXT_IMAGE,
                               ID_WINDOW_PREV_IMAGE}};
    static const Popup help{"&Help", {ID_APP_ABOUT}};

    static const std::vector<Popup> mainFrame{
        fileMain,
        {"&Edit", {ID_EDIT_FIND_IN_FOLDERS}},
        {"&View", {ID_VIEW_TOOLBARS, ID_VIEW_STATUS_BAR, ID_VIEW_FOLDERS}},
        help};
    static const std::vector<Popup> catalogue{
        fileDocument,
        edit,
        {"&View", WithSortOrders({ID_VIEW_ICON,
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
        {"&Image",
         {ID_IMAGE_OPEN, kSeparator, ID_IMAGE_ROTATE90, ID_IMAGE_ROTATE180, ID_IMAGE_ROTATE270,
          kSeparator, ID_IMAGE_FLIPX, ID_IMAGE_FLIPY, kSeparator, ID_IMAGE_DELETE,
          ID_IMAGE_DELETE_PERMANENTLY, kSeparator, ID_IMAGE_WRITE_DESCRIPTIONS,
          ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE}},
        window,
        help};
    static const std::vector<Popup> image{
        fileDocument,
        edit,
        {"&View",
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
        {"&Image",
         {ID_IMAGE_ROTATE90, ID_IMAGE_ROTATE180, ID_IMAGE_ROTATE270, kSeparator, ID_IMAGE_FLIPX,
          ID_IMAGE_FLIPY, kSeparator, ID_IMAGE_DELETE, ID_IMAGE_DELETE_PERMANENTLY}},
        window,
        help};
    switch (resourceId) {
    case IDR_VELTYPE:
        return catalogue;
    case IDR_IMAGETYPE:
        return image;
    default:
        return mainFrame;
    }
}

const Popup* SubMenu(int itemId) {
    static const Popup toolbars{"&Toolbars", {ID_VIEW_TOOLBAR, ID_VIEW_IMAGEBAR}};
    static const Popup thumbnailSize{"Thu&mbnail Size",
                                     {ID_VIEW_THUMBNAILS_100, ID_VIEW_THUMBNAILS_150,
                                      ID_VIEW_THUMBNAILS_200, ID_VIEW_THUMBNAILS_250,
                                      ID_VIEW_THUMBNAILS_300, ID_VIEW_THUMBNAILS_400}};
    static const Popup slideshowInterval{"Slidesho&w Interval",
                                         {ID_VIEW_SLIDESHOW_2S, ID_VIEW_SLIDESHOW_3S,
                                          ID_VIEW_SLIDESHOW_4S, ID_VIEW_SLIDESHOW_5S,
                                          ID_VIEW_SLIDESHOW_8S, ID_VIEW_SLIDESHOW_10S}};
    static const Popup slideshowVideoLimit{"&Play Videos in Slideshows",
                                           {ID_VIEW_SLIDESHOW_VIDEO_WHOLE,
                                            ID_VIEW_SLIDESHOW_VIDEO_5S, ID_VIEW_SLIDESHOW_VIDEO_10S,
                                            ID_VIEW_SLIDESHOW_VIDEO_30S}};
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

std::string MenuText(int commandId) {
    const Command* command = FindCommand(commandId);
    if (!command || command->menu.empty())
        return {};
    const std::vector<std::string> keys = KeysOf(*command);
    return std::string(command->menu) + (keys.empty() ? std::string() : "\t" + keys.front());
}

std::string CommandString(int commandId) {
    const Command* command = FindCommand(commandId);
    return command ? std::string(command->prompt) : std::string();
}

std::string StatusPrompt(int commandId) {
    const std::string text = CommandString(commandId);
    return text.substr(0, text.find('\n'));
}

std::string ToolTip(int commandId) {
    const std::string text = CommandString(commandId);
    const auto newline = text.find('\n');
    return newline == std::string::npos ? std::string() : text.substr(newline + 1);
}

const std::vector<Accelerator>& Accelerators(int resourceId) {
    const auto keysThatWork = [](KeysWork where) {
        std::vector<Accelerator> accelerators;
        for (const Command& command : kCommands) {
            if (command.keysWork != where)
                continue;
            for (std::string& key : KeysOf(command))
                accelerators.push_back({std::move(key), command.id});
        }
        return accelerators;
    };
    static const std::vector<Accelerator> mainFrame = keysThatWork(KeysWork::Everywhere);
    static const std::vector<Accelerator> image = keysThatWork(KeysWork::InImageWindows);
    static const std::vector<Accelerator> none;
    switch (resourceId) {
    case IDR_MAINFRAME:
        return mainFrame;
    case IDR_IMAGETYPE:
        return image;
    default:
        return none;
    }
}

const std::vector<int>& ToolBar(int resourceId) {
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
    return none;
}

std::string IconPath(int commandId) {
    const Command* command = FindCommand(commandId);
    return command ? std::string(command->icon) : std::string();
}

std::string AbbreviatePath(const std::string& path, std::size_t maxLength) {
    if (path.size() <= maxLength)
        return path;
    static const std::string ellipsis = "...";
    // Keep "/first/" at the front and whole trailing components at the back.
    const auto firstEnd = path.find('/', path.front() == '/' ? 1 : 0);
    const std::string head =
        firstEnd == std::string::npos ? std::string() : path.substr(0, firstEnd + 1);
    std::string tail;
    std::size_t pos = path.size();
    while (pos > 0) {
        const auto slash = path.rfind('/', pos - 1);
        if (slash == std::string::npos || slash < head.size())
            break;
        const std::string candidate = path.substr(slash);
        if (head.size() + ellipsis.size() + candidate.size() > maxLength)
            break;
        tail = candidate;
        pos = slash;
    }
    if (tail.empty()) {
        // Not even the file name fits beside the head: keep the end of the file name.
        const std::size_t keep = maxLength > ellipsis.size() ? maxLength - ellipsis.size() : 0;
        return ellipsis + path.substr(path.size() - keep);
    }
    return head + ellipsis + tail;
}

std::string RecentFileMenuText(std::size_t index, const std::string& path, std::size_t maxLength) {
    std::string shown;
    for (char c : AbbreviatePath(path, maxLength)) {
        if (c == '&')
            shown += '&';
        shown += c;
    }
    return "&" + std::to_string(index + 1) + " " + shown;
}

} // namespace resources
