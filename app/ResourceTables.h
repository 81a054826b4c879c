#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Vel's menus, accelerators, toolbars and string table as data, so the main window builds them
// in one way and tests read the same tables.
namespace resources {

// Where a command's keys work: in the whole main window, or only while an image window is active
// (Space, Home, the zoom keys: the list and the text fields have their own uses for them).
enum class KeysWork { Everywhere, InImageWindows };
// The choices of one that a menu shows with radio marks.
enum class Group { None, ListMode, Sort, ThumbnailSize, SlideshowInterval, SlideshowVideoLimit };

// One command as the menus, toolbars, keys and status bar show it. Adding a command is a row of
// kCommands (ResourceTables.cpp), a place in a menu or toolbar below, and a handler in the
// command set of the part that carries it out.
struct Command {
    int id = 0;
    // "&" before the access key; empty for a command no menu shows. The first key follows it.
    std::string_view menu = {};
    // The menu text with a detail in it as %1 ("&Undo %1": "&Undo Rename"), for a command whose
    // set names one.
    std::string_view detailedMenu = {};
    // The status bar's prompt, "\n", the tooltip.
    std::string_view prompt = {};
    // Keys in QKeySequence's portable text form, separated by blanks; the first is the one
    // the menu shows.
    std::string_view keys = {};
    KeysWork keysWork = KeysWork::Everywhere;
    std::string_view icon = {}; // in the resource file
    bool checkable = false;
    Group group = Group::None;
};
std::span<const Command> Commands();
// nullptr for an id no row has.
const Command* FindCommand(int commandId);
std::vector<std::string> KeysOf(const Command& command);

// A menu entry: a command id, or a separator.
constexpr int kSeparator = 0;

struct Popup {
    std::string title;
    std::vector<int> items;
};

// The menu bar of IDR_MAINFRAME (no document window), IDR_VELTYPE (a catalogue window active)
// or IDR_IMAGETYPE (an image window active).
const std::vector<Popup>& MenuBar(int resourceId);
// The submenu an item of a menu bar's pop-up stands for (View > Toolbars, View > Thumbnail
// Size), else nullptr.
const Popup* SubMenu(int itemId);

// The text a command shows in a menu ("&" before the mnemonic, "\t" before the shortcut text).
std::string MenuText(int commandId);
// The text with the detail a command's state names: "&Undo Rename\tCtrl+Z".
std::string MenuTextWithDetail(int commandId, const std::string& detail);

// The string-table entry of a command: status prompt, "\n", tooltip; empty when it has none.
std::string CommandString(int commandId);
std::string StatusPrompt(int commandId);
std::string ToolTip(int commandId);

struct Accelerator {
    std::string key; // in QKeySequence's portable text form
    int commandId;
};
// IDR_MAINFRAME's table is in force everywhere; IDR_IMAGETYPE's only while an image window is
// active. Other ids have none.
const std::vector<Accelerator>& Accelerators(int resourceId);

// Toolbar buttons in order (kSeparator for a separator): IDR_MAINFRAME or IDR_IMAGEBAR.
const std::vector<int>& ToolBar(int resourceId);
// The icon of a toolbar command in the resource file, or empty.
std::string IconPath(int commandId);

// The menu text of the recent file at index (from 0): "&1 path"; paths longer than maxLength
// are shortened in the middle.
std::string RecentFileMenuText(std::size_t index, const std::string& path,
                               std::size_t maxLength = 99);
// Keeps the first directory and as much of the end as fits, joined by "...".
std::string AbbreviatePath(const std::string& path, std::size_t maxLength);

} // namespace resources
