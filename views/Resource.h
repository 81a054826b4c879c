#pragma once

#include "catalogue/SortKeyTable.h"

// Vel's command and resource identifiers. The menus, accelerators, toolbars, string table and
// the views all name commands by these numbers, so they never change.

// Resource sets: the menu bars and toolbars.
constexpr int IDR_MAINFRAME = 128;
constexpr int IDR_VELTYPE = 129;
constexpr int IDR_IMAGETYPE = 131;
constexpr int IDR_IMAGEBAR = 135;

// Vel's own commands.
constexpr int ID_VIEW_ICON = 32771;
constexpr int ID_VIEW_REPORT = 32774;
constexpr int ID_IMAGE_DELETE = 32775;
constexpr int ID_IMAGE_ROTATE90 = 32776;
constexpr int ID_IMAGE_ROTATE180 = 32778;
constexpr int ID_IMAGE_ROTATE270 = 32779;
constexpr int ID_IMAGE_FLIPX = 32780;
constexpr int ID_IMAGE_FLIPY = 32781;
constexpr int ID_OPEN_EXPLORER = 32782;
constexpr int ID_EDIT_PROPERTIES = 32783;
constexpr int ID_IMAGE_OPEN = 32784;
constexpr int ID_WINDOW_CLOSE_IMAGES = 32785;
constexpr int ID_WINDOW_NEXT_IMAGE = 32786;
constexpr int ID_WINDOW_PREV_IMAGE = 32787;
constexpr int ID_WINDOW_ARRANGE_IMAGES = 32800;
// The photo archive: the folder tree and the search across its catalogues.
constexpr int ID_VIEW_FOLDERS = 33110;
constexpr int ID_EDIT_FIND_IN_FOLDERS = 33111;
// Nothing lost by a slip: Shift+Delete's permanent delete (Delete moves to the Trash).
constexpr int ID_IMAGE_DELETE_PERMANENTLY = 33120;
// The keyword tree of the catalogue beside its windows.
constexpr int ID_VIEW_KEYWORDS = 33136;
// Both toolbars have an item of their own, under View > Toolbars (a submenu, no command).
constexpr int ID_VIEW_IMAGEBAR = 33130;
constexpr int ID_VIEW_TOOLBARS = 33131;
// Descriptions in the picture files, where other programs read them.
constexpr int ID_IMAGE_WRITE_DESCRIPTIONS = 33140;
constexpr int ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE = 33141;
// Publishing a catalogue on the web.
constexpr int ID_FILE_PUBLISH = 33100;
constexpr int ID_FILE_UPDATE_WEB_PAGE = 33101;
// Looking at pictures in image windows.
constexpr int ID_VIEW_ZOOM_IN = 32901;
constexpr int ID_VIEW_ZOOM_OUT = 32902;
constexpr int ID_VIEW_ZOOM_FIT = 32903;
constexpr int ID_VIEW_ZOOM_100 = 32904;
constexpr int ID_VIEW_NEVER_ENLARGE = 32905;
constexpr int ID_VIEW_NEXT_PICTURE = 32906;
constexpr int ID_VIEW_PREV_PICTURE = 32907;
constexpr int ID_VIEW_FIRST_PICTURE = 32908;
constexpr int ID_VIEW_LAST_PICTURE = 32909;
constexpr int ID_VIEW_FULL_SCREEN = 32910;
constexpr int ID_VIEW_SLIDESHOW = 32911;
// The catalogue list's order and filter.
// View > Sort by's orders are SortKeyTable's rows, which give their commands' ids.
constexpr int ID_VIEW_SORT_NAME = SortKeyTable::Of(SortKey::Name).command;
constexpr int ID_VIEW_SORT_DATE_TAKEN = SortKeyTable::Of(SortKey::DateTaken).command;
constexpr int ID_VIEW_SORT_FILE_DATE = SortKeyTable::Of(SortKey::FileDate).command;
constexpr int ID_VIEW_SORT_SIZE = SortKeyTable::Of(SortKey::FileSize).command;
constexpr int ID_VIEW_SORT_DESCENDING = 32916;
constexpr int ID_VIEW_FILTER = 32917;
constexpr int ID_VIEW_REFRESH = 32930;
constexpr int ID_VIEW_SORT_RATING = 32936;
// View > Thumbnail Size (a submenu) and its sides, 100 to 400 pixels.
constexpr int ID_VIEW_THUMBNAIL_SIZE = 32918;
constexpr int ID_VIEW_THUMBNAILS_100 = 32919;
constexpr int ID_VIEW_THUMBNAILS_150 = 32920;
constexpr int ID_VIEW_THUMBNAILS_200 = 32921;
constexpr int ID_VIEW_THUMBNAILS_250 = 32922;
constexpr int ID_VIEW_THUMBNAILS_300 = 32923;
constexpr int ID_VIEW_THUMBNAILS_400 = 32924;
// Culling in an image window: the picture beside those after it.
constexpr int ID_VIEW_COMPARE = 32950;
constexpr int ID_VIEW_COMPARE_FOUR = 32951;
// A rating or label key steps on to the next picture.
constexpr int ID_VIEW_ADVANCE_AFTER_TAGGING = 32952;
// A RAW and the JPEG of its base name listed as one picture.
constexpr int ID_VIEW_PAIR_RAW = 32953;
// View > Play Videos in Slideshows (a submenu) and its choices: the whole video, or seconds of it.
constexpr int ID_VIEW_SLIDESHOW_VIDEO_LIMIT = 32960;
constexpr int ID_VIEW_SLIDESHOW_VIDEO_WHOLE = 32961;
constexpr int ID_VIEW_SLIDESHOW_VIDEO_5S = 32962;
constexpr int ID_VIEW_SLIDESHOW_VIDEO_10S = 32963;
constexpr int ID_VIEW_SLIDESHOW_VIDEO_30S = 32964;
// View > Slideshow Interval (a submenu) and its choices, in seconds.
constexpr int ID_VIEW_SLIDESHOW_INTERVAL = 32940;
constexpr int ID_VIEW_SLIDESHOW_2S = 32941;
constexpr int ID_VIEW_SLIDESHOW_3S = 32942;
constexpr int ID_VIEW_SLIDESHOW_4S = 32943;
constexpr int ID_VIEW_SLIDESHOW_5S = 32944;
constexpr int ID_VIEW_SLIDESHOW_8S = 32945;
constexpr int ID_VIEW_SLIDESHOW_10S = 32946;

// The standard commands of the document/view shell.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_FILE_MRU_FILE2 = 57617;
constexpr int ID_FILE_MRU_FILE3 = 57618;
constexpr int ID_FILE_MRU_FILE4 = 57619;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_WINDOW_NEW = 57648;
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_SMALLICON = 59408;
constexpr int ID_VIEW_LIST = 59410;
