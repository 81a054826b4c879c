#include "app/ResourceTables.h"

#include "views/Resource.h"

#include <map>

namespace resources {

namespace {

const std::map<int, std::string>& MenuTexts() {
    static const std::map<int, std::string> texts = {
        {ID_FILE_NEW, "&New\tCtrl+N"},
        {ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {ID_FILE_CLOSE, "&Close"},
        {ID_FILE_SAVE, "&Save\tCtrl+S"},
        {ID_FILE_SAVE_AS, "Save &As..."},
        {ID_FILE_PUBLISH, "Publish &Web Page"},
        {ID_FILE_UPDATE_WEB_PAGE, "Update the web page on save"},
        {ID_FILE_PRINT, "&Print...\tCtrl+P"},
        {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
        {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
        {ID_FILE_MRU_FILE1, "Recent File"},
        {ID_APP_EXIT, "E&xit\tCtrl+Q"},
        {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
        {ID_EDIT_REDO, "&Redo\tCtrl+Shift+Z"},
        {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
        {ID_EDIT_COPY, "&Copy\tCtrl+C"},
        {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
        {ID_EDIT_PROPERTIES, "Pr&operties..."},
        {ID_EDIT_FIND_IN_FOLDERS, "&Find in Folders...\tCtrl+Shift+F"},
        {ID_VIEW_ICON, "&Icon"},
        {ID_VIEW_SMALLICON, "&Small Icon"},
        {ID_VIEW_LIST, "&List"},
        {ID_VIEW_REPORT, "&Report"},
        {ID_VIEW_TOOLBARS, "&Toolbars"},
        {ID_VIEW_TOOLBAR, "&Main Toolbar"},
        {ID_VIEW_IMAGEBAR, "&Image Toolbar"},
        {ID_VIEW_STATUS_BAR, "Status &Bar"},
        {ID_VIEW_FOLDERS, "F&olders"},
        {ID_VIEW_KEYWORDS, "&Keywords"},
        {ID_IMAGE_OPEN, "&Open"},
        {ID_IMAGE_DELETE, "&Delete\tDel"},
        {ID_IMAGE_DELETE_PERMANENTLY, "Delete &Permanently\tShift+Del"},
        {ID_IMAGE_WRITE_DESCRIPTIONS, "&Write Descriptions into Pictures"},
        {ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE, "Write descriptions into the pictures on save"},
        {ID_IMAGE_ROTATE90, "Rotate 90 Right\tCtrl+R"},
        {ID_IMAGE_ROTATE180, "Rotate 180 Right"},
        {ID_IMAGE_ROTATE270, "Rotate 270 Right\tCtrl+L"},
        {ID_IMAGE_FLIPX, "Flip X"},
        {ID_IMAGE_FLIPY, "Flip Y"},
        {ID_WINDOW_NEW, "&New Window"},
        {ID_WINDOW_CASCADE, "&Cascade"},
        {ID_WINDOW_TILE_HORZ, "&Tile"},
        {ID_WINDOW_ARRANGE, "&Arrange Icons"},
        {ID_WINDOW_CLOSE_IMAGES, "Close All &Images"},
        {ID_WINDOW_ARRANGE_IMAGES, "Arrange All Images"},
        {ID_WINDOW_NEXT_IMAGE, "Ne&xt Image\tTab"},
        {ID_WINDOW_PREV_IMAGE, "&Previous Image\tShift+Tab"},
        {ID_APP_ABOUT, "&About Vel..."},
        {ID_VIEW_ZOOM_IN, "Zoom &In\t+"},
        {ID_VIEW_ZOOM_OUT, "Zoom &Out\t-"},
        {ID_VIEW_ZOOM_FIT, "&Fit to Window\tCtrl+0"},
        {ID_VIEW_ZOOM_100, "&100 %\tCtrl+1"},
        {ID_VIEW_NEVER_ENLARGE, "&Never Enlarge"},
        {ID_VIEW_NEXT_PICTURE, "Ne&xt Picture\tSpace"},
        {ID_VIEW_PREV_PICTURE, "Pre&vious Picture\tBackspace"},
        {ID_VIEW_FIRST_PICTURE, "Fi&rst Picture\tHome"},
        {ID_VIEW_LAST_PICTURE, "L&ast Picture\tEnd"},
        {ID_VIEW_FULL_SCREEN, "F&ull Screen\tF11"},
        {ID_VIEW_ADVANCE_AFTER_TAGGING, "Next Picture After Ra&ting"},
        {ID_VIEW_COMPARE, "&Compare with Next\tC"},
        {ID_VIEW_COMPARE_FOUR, "Compare with Next Thr&ee\tShift+C"},
        {ID_VIEW_SLIDESHOW, "Slides&how\tShift+F5"},
        {ID_VIEW_REFRESH, "R&efresh\tF5"},
        {ID_VIEW_SORT_NAME, "Sort by &Name"},
        {ID_VIEW_SORT_DATE_TAKEN, "Sort by &Date Taken"},
        {ID_VIEW_SORT_FILE_DATE, "Sort by File D&ate"},
        {ID_VIEW_SORT_SIZE, "Sort by File Si&ze"},
        {ID_VIEW_SORT_RATING, "Sort b&y Rating"},
        {ID_VIEW_SORT_DESCENDING, "Descendin&g"},
        {ID_VIEW_FILTER, "&Filter...\tCtrl+F"},
        {ID_VIEW_THUMBNAILS_100, "&100 pixels"},
        {ID_VIEW_THUMBNAILS_150, "1&50 pixels"},
        {ID_VIEW_THUMBNAILS_200, "&200 pixels"},
        {ID_VIEW_THUMBNAILS_250, "25&0 pixels"},
        {ID_VIEW_THUMBNAILS_300, "&300 pixels"},
        {ID_VIEW_THUMBNAILS_400, "&400 pixels"},
        {ID_VIEW_SLIDESHOW_2S, "&2 seconds"},
        {ID_VIEW_SLIDESHOW_3S, "&3 seconds"},
        {ID_VIEW_SLIDESHOW_4S, "&4 seconds"},
        {ID_VIEW_SLIDESHOW_5S, "&5 seconds"},
        {ID_VIEW_SLIDESHOW_8S, "&8 seconds"},
        {ID_VIEW_SLIDESHOW_10S, "1&0 seconds"},
    };
    return texts;
}

const std::map<int, std::string>& Strings() {
    static const std::map<int, std::string> strings = {
        {ID_OPEN_EXPLORER, "Open the catalogue's folder in the file manager\nOpen in File Manager"},
        {ID_WINDOW_CLOSE_IMAGES, "Close all image viewers\nClose Images"},
        {ID_WINDOW_NEXT_IMAGE, "Proceed to the next image\nNext Image"},
        {ID_WINDOW_PREV_IMAGE, "Go back to the previous image\nPrevious Image"},
        {ID_WINDOW_ARRANGE_IMAGES, "Arrange All Images\nArrange Images"},
        {ID_FILE_NEW, "Create a new document\nNew"},
        {ID_FILE_OPEN, "Open an existing document\nOpen"},
        {ID_FILE_CLOSE, "Close the active document\nClose"},
        {ID_FILE_SAVE, "Save the active document\nSave"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
        {ID_FILE_PUBLISH,
         "Write index.html, the catalogue's web page, beside pictures.xml\nPublish Web Page"},
        {ID_FILE_UPDATE_WEB_PAGE,
         "Bring the catalogue's web page up to date whenever the catalogue is saved\nUpdate Web "
         "Page on Save"},
        {ID_IMAGE_WRITE_DESCRIPTIONS,
         "Write every picture's description, rating, label and keywords into the picture file, "
         "where other programs read them\nWrite Descriptions"},
        {ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE,
         "Write the descriptions into the pictures whenever a catalogue is saved\nWrite "
         "Descriptions on Save"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
        {ID_FILE_PRINT, "Print the active document\nPrint"},
        {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
        {ID_FILE_MRU_FILE1, "Open this document"},
        {ID_FILE_MRU_FILE2, "Open this document"},
        {ID_FILE_MRU_FILE3, "Open this document"},
        {ID_FILE_MRU_FILE4, "Open this document"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_EDIT_UNDO, "Undo the last action\nUndo"},
        {ID_EDIT_REDO, "Redo the previously undone action\nRedo"},
        {ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
        {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
        {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
        {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows"},
        {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
        {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
        {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
        {ID_VIEW_TOOLBAR, "Show or hide the main toolbar\nMain Toolbar"},
        {ID_VIEW_IMAGEBAR, "Show or hide the image toolbar\nImage Toolbar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nStatus Bar"},
        {ID_VIEW_ZOOM_IN, "Show the picture larger\nZoom In"},
        {ID_VIEW_ZOOM_OUT, "Show the picture smaller\nZoom Out"},
        {ID_VIEW_ZOOM_FIT, "Show the whole picture in the window\nFit to Window"},
        {ID_VIEW_ZOOM_100, "Show one pixel of the picture on one pixel of the screen\n100 %"},
        {ID_VIEW_NEVER_ENLARGE,
         "Fit shows pictures smaller than the window at 100 %, not enlarged\nNever Enlarge"},
        {ID_VIEW_FOLDERS, "Show or hide the folder tree of your photo archive\nFolders"},
        {ID_VIEW_KEYWORDS,
         "Show or hide the catalogue's keywords, checked for the selection\nKeywords"},
        {ID_EDIT_FIND_IN_FOLDERS,
         "Find pictures in every catalogue of the folder tree\nFind in Folders"},
        {ID_VIEW_NEXT_PICTURE, "Show the catalogue's next picture in this window\nNext Picture"},
        {ID_VIEW_PREV_PICTURE,
         "Show the catalogue's previous picture in this window\nPrevious Picture"},
        {ID_VIEW_FIRST_PICTURE, "Show the catalogue's first picture in this window\nFirst Picture"},
        {ID_VIEW_LAST_PICTURE, "Show the catalogue's last picture in this window\nLast Picture"},
        {ID_VIEW_FULL_SCREEN, "Show the picture alone on the whole screen\nFull Screen"},
        {ID_VIEW_ADVANCE_AFTER_TAGGING,
         "Show the next picture after a rating or label key (0 to 5, X, 6 to 9)\nNext Picture "
         "After Rating"},
        {ID_VIEW_COMPARE, "Show the picture beside the next one at the same zoom; Space keeps it "
                          "and steps the other on\nCompare with Next"},
        {ID_VIEW_COMPARE_FOUR, "Show the picture beside the next three at the same zoom; Space "
                               "keeps it and steps the others on\nCompare with Next Three"},
        {ID_VIEW_SLIDESHOW, "Show the catalogue's pictures one after another on the whole "
                            "screen\nSlideshow"},
        {ID_VIEW_SORT_NAME, "List the pictures by file name\nSort by Name"},
        {ID_VIEW_SORT_DATE_TAKEN,
         "List the pictures by when they were taken (the camera's date, else the file's)\nSort "
         "by Date Taken"},
        {ID_VIEW_SORT_FILE_DATE, "List the pictures by the files' dates\nSort by File Date"},
        {ID_VIEW_SORT_SIZE, "List the pictures by the files' sizes\nSort by File Size"},
        {ID_VIEW_SORT_RATING,
         "List the pictures by their stars, the best first and the rejects last\nSort by Rating"},
        {ID_VIEW_SORT_DESCENDING, "List the pictures the other way round\nDescending"},
        {ID_VIEW_FILTER,
         "Show only the pictures whose file name or description holds a text\nFilter"},
        {ID_VIEW_REFRESH,
         "Look at the catalogue's folder again for pictures added, removed or changed\nRefresh"},
        {ID_VIEW_THUMBNAILS_100, "Show the thumbnails 100 pixels wide\n100 pixels"},
        {ID_VIEW_THUMBNAILS_150, "Show the thumbnails 150 pixels wide\n150 pixels"},
        {ID_VIEW_THUMBNAILS_200, "Show the thumbnails 200 pixels wide\n200 pixels"},
        {ID_VIEW_THUMBNAILS_250, "Show the thumbnails 250 pixels wide\n250 pixels"},
        {ID_VIEW_THUMBNAILS_300, "Show the thumbnails 300 pixels wide\n300 pixels"},
        {ID_VIEW_THUMBNAILS_400, "Show the thumbnails 400 pixels wide\n400 pixels"},
        {ID_VIEW_SLIDESHOW_2S, "Show each picture of a slideshow for 2 seconds\n2 seconds"},
        {ID_VIEW_SLIDESHOW_3S, "Show each picture of a slideshow for 3 seconds\n3 seconds"},
        {ID_VIEW_SLIDESHOW_4S, "Show each picture of a slideshow for 4 seconds\n4 seconds"},
        {ID_VIEW_SLIDESHOW_5S, "Show each picture of a slideshow for 5 seconds\n5 seconds"},
        {ID_VIEW_SLIDESHOW_8S, "Show each picture of a slideshow for 8 seconds\n8 seconds"},
        {ID_VIEW_SLIDESHOW_10S, "Show each picture of a slideshow for 10 seconds\n10 seconds"},
    };
    return strings;
}

} // namespace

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
        {"&View",
         {ID_VIEW_ICON,
          ID_VIEW_SMALLICON,
          ID_VIEW_LIST,
          ID_VIEW_REPORT,
          kSeparator,
          ID_VIEW_SORT_NAME,
          ID_VIEW_SORT_DATE_TAKEN,
          ID_VIEW_SORT_FILE_DATE,
          ID_VIEW_SORT_SIZE,
          ID_VIEW_SORT_RATING,
          ID_VIEW_SORT_DESCENDING,
          kSeparator,
          ID_VIEW_THUMBNAIL_SIZE,
          ID_VIEW_FILTER,
          ID_VIEW_REFRESH,
          kSeparator,
          ID_VIEW_FULL_SCREEN,
          ID_VIEW_SLIDESHOW,
          ID_VIEW_SLIDESHOW_INTERVAL,
          kSeparator,
          ID_VIEW_TOOLBARS,
          ID_VIEW_STATUS_BAR,
          ID_VIEW_FOLDERS,
          ID_VIEW_KEYWORDS}},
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
         {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_FIT, ID_VIEW_ZOOM_100, kSeparator,
          ID_VIEW_NEVER_ENLARGE, kSeparator, ID_VIEW_NEXT_PICTURE, ID_VIEW_PREV_PICTURE,
          ID_VIEW_FIRST_PICTURE, ID_VIEW_LAST_PICTURE, kSeparator, ID_VIEW_FULL_SCREEN,
          ID_VIEW_SLIDESHOW, ID_VIEW_SLIDESHOW_INTERVAL, kSeparator, ID_VIEW_COMPARE,
          ID_VIEW_COMPARE_FOUR, ID_VIEW_ADVANCE_AFTER_TAGGING}},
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
    switch (itemId) {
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
    auto it = MenuTexts().find(commandId);
    return it == MenuTexts().end() ? std::string() : it->second;
}

std::string CommandString(int commandId) {
    auto it = Strings().find(commandId);
    return it == Strings().end() ? std::string() : it->second;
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
    static const std::vector<Accelerator> mainFrame{
        {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+P", ID_FILE_PRINT},
        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+V", ID_EDIT_PASTE},
        {"Alt+Backspace", ID_EDIT_UNDO},
        // The label editor and the filter keep Del and Shift+Del as their own: a focused line
        // edit takes the keys it edits with before the window's shortcuts see them.
        {"Del", ID_IMAGE_DELETE},
        {"Shift+Del", ID_IMAGE_DELETE_PERMANENTLY},
        {"Ctrl+Q", ID_APP_EXIT},
        {"Ctrl+R", ID_IMAGE_ROTATE90},
        {"Ctrl+L", ID_IMAGE_ROTATE270},
        {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},
        {"Ctrl+Ins", ID_EDIT_COPY},
        {"Shift+Ins", ID_EDIT_PASTE},
        {"Tab", ID_WINDOW_NEXT_IMAGE},
        {"Shift+Tab", ID_WINDOW_PREV_IMAGE},
        {"Ctrl+X", ID_EDIT_CUT},
        {"Ctrl+Z", ID_EDIT_UNDO},
        {"Ctrl+Shift+Z", ID_EDIT_REDO},
        {"Ctrl+Y", ID_EDIT_REDO},
        {"Ctrl+Shift+F", ID_EDIT_FIND_IN_FOLDERS},
        {"Ctrl+F", ID_VIEW_FILTER},
        {"Shift+F5", ID_VIEW_SLIDESHOW},
        {"F5", ID_VIEW_REFRESH},
        {"F11", ID_VIEW_FULL_SCREEN},
    };
    static const std::vector<Accelerator> image{
        {"+", ID_VIEW_ZOOM_IN},
        {"=", ID_VIEW_ZOOM_IN},
        {"Ctrl++", ID_VIEW_ZOOM_IN},
        {"Ctrl+=", ID_VIEW_ZOOM_IN},
        {"-", ID_VIEW_ZOOM_OUT},
        {"Ctrl+-", ID_VIEW_ZOOM_OUT},
        {"Ctrl+0", ID_VIEW_ZOOM_FIT},
        {"Ctrl+1", ID_VIEW_ZOOM_100},
        {"Space", ID_VIEW_NEXT_PICTURE},
        {"PgDown", ID_VIEW_NEXT_PICTURE},
        {"Backspace", ID_VIEW_PREV_PICTURE},
        {"PgUp", ID_VIEW_PREV_PICTURE},
        {"Home", ID_VIEW_FIRST_PICTURE},
        {"End", ID_VIEW_LAST_PICTURE},
        {"C", ID_VIEW_COMPARE},
        {"Shift+C", ID_VIEW_COMPARE_FOUR},
    };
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
    static const std::map<int, std::string> icons = {
        {ID_FILE_NEW, ":/icons/new.svg"},
        {ID_FILE_OPEN, ":/icons/open.svg"},
        {ID_FILE_SAVE, ":/icons/save.svg"},
        {ID_EDIT_CUT, ":/icons/cut.svg"},
        {ID_EDIT_COPY, ":/icons/copy.svg"},
        {ID_EDIT_PASTE, ":/icons/paste.svg"},
        {ID_FILE_PRINT, ":/icons/print.svg"},
        {ID_OPEN_EXPLORER, ":/icons/explorer.svg"},
        {ID_IMAGE_ROTATE90, ":/icons/rotate-right.svg"},
        {ID_IMAGE_ROTATE270, ":/icons/rotate-left.svg"},
        {ID_WINDOW_CLOSE_IMAGES, ":/icons/close-images.svg"},
        {ID_WINDOW_ARRANGE_IMAGES, ":/icons/arrange-images.svg"},
        {ID_WINDOW_PREV_IMAGE, ":/icons/previous-image.svg"},
        {ID_WINDOW_NEXT_IMAGE, ":/icons/next-image.svg"},
    };
    auto it = icons.find(commandId);
    return it == icons.end() ? std::string() : it->second;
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
