#pragma once

#include "framework/Translation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CPicture;

// The orders the list's View > Sort by and `velcat list --sort` put pictures in, by a key read
// from each picture; the file names' order is the first and the default.
enum class SortKey { Name, DateTaken, FileDate, FileSize };

// What one picture is sorted by under a key, read once per sort rather than once per comparison.
struct SortValue {
    std::string text = {};
    std::int64_t number = 0;
};

// One order, everything each place that offers it needs.
struct SortKeyRow {
    SortKey key;
    // velcat's word for it (`--sort size`), which Vel's settings keep too.
    std::string_view name;
    // What velcat's help says it goes by: "size by the file's size"; translated where shown.
    std::string_view goesBy;
    // The View > Sort by command: its id, its menu text, its status prompt "\n" its tooltip
    // (translated where the menus show them).
    int command;
    std::string_view menu;
    std::string_view prompt;
    // The report heading whose arrow shows this order, and a click on which sorts by it; empty
    // where no column shows it.
    std::string_view heading = {};
    // The picture's key, and negative, 0 or positive like strcmp for two keys; equal keys then
    // go by name.
    SortValue (*read)(const CPicture&);
    int (*compare)(const SortValue&, const SortValue&);
};

class SortKeyTable {
public:
    // The readers and comparisons the rows use.
    static SortValue NoValue(const CPicture& picture);
    static SortValue DateTaken(const CPicture& picture);
    static SortValue FileTime(const CPicture& picture);
    static SortValue FileBytes(const CPicture& picture);
    static constexpr int Equal(const SortValue&, const SortValue&) { return 0; }
    static int Texts(const SortValue& left, const SortValue& right);
    static constexpr int Numbers(const SortValue& left, const SortValue& right) {
        return left.number < right.number ? -1 : left.number > right.number ? 1 : 0;
    }

    // Adding an order is a SortKey and its row here, in the order of the menu; the commands, the
    // menu items, the heading, velcat's word and help and the settings follow from it.
    static constexpr SortKeyRow kRows[] = {
        {.key = SortKey::Name,
         .name = "name",
         .goesBy = N_("name"),
         .command = 32912,
         .menu = N_("Sort by &Name"),
         .prompt = N_("List the pictures by file name\nSort by Name"),
         .heading = "File",
         .read = NoValue,
         .compare = Equal},
        {.key = SortKey::DateTaken,
         .name = "date",
         .goesBy = N_("the date taken (EXIF, else the file's time)"),
         .command = 32913,
         .menu = N_("Sort by &Date Taken"),
         .prompt = N_("List the pictures by when they were taken (the camera's date, else the "
                      "file's)\nSort by Date Taken"),
         .heading = "Date Taken",
         .read = DateTaken,
         .compare = Texts},
        {.key = SortKey::FileDate,
         .name = "file-date",
         .goesBy = N_("the file's time"),
         .command = 32914,
         .menu = N_("Sort by File D&ate"),
         .prompt = N_("List the pictures by the files' dates\nSort by File Date"),
         .read = FileTime,
         .compare = Numbers},
        {.key = SortKey::FileSize,
         .name = "size",
         .goesBy = N_("the file's size"),
         .command = 32915,
         .menu = N_("Sort by File Si&ze"),
         .prompt = N_("List the pictures by the files' sizes\nSort by File Size"),
         .read = FileBytes,
         .compare = Numbers},
    };
    static constexpr std::size_t kCount = std::size(kRows);

    static constexpr const SortKeyRow& Of(SortKey key) {
        for (const SortKeyRow& row : kRows) {
            if (row.key == key)
                return row;
        }
        return kRows[0];
    }
    static std::span<const SortKeyRow> All() { return kRows; }
    // nullptr for a word or command no row has.
    static const SortKeyRow* Named(std::string_view name);
    static const SortKeyRow* OfCommand(int command);
    // The row whose heading this is, else nullptr.
    static const SortKeyRow* OfHeading(std::string_view heading);
    // "name, date, file-date and size": the words velcat takes, joined in the user's language.
    static std::string Names();
    // "date lists by the date taken (...), file-date by the file's time, ..., name by name (the
    // default)": velcat's help for --sort ORDER, in the user's language.
    static std::string Help();
};

// Every row in the enum's order, once, and no command twice.
static_assert([] {
    for (std::size_t k = 0; k < SortKeyTable::kCount; ++k) {
        if (static_cast<std::size_t>(SortKeyTable::kRows[k].key) != k)
            return false;
        for (std::size_t j = k + 1; j < SortKeyTable::kCount; ++j) {
            if (SortKeyTable::kRows[j].command == SortKeyTable::kRows[k].command)
                return false;
        }
    }
    return true;
}());
