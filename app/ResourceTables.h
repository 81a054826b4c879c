#pragma once

#include <string>
#include <vector>

// Vel's menus, accelerators, toolbars and string table as data, so the main window builds them
// in one way and tests read the same tables.
namespace resources {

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
