/*
 * Holds the readers that take a picture's sort value, the lookups that find a row by word, command
 * or heading, and the texts built from the rows. A reader fills either the text or the number of a
 * SortValue, and its row must pair it with the comparison that looks at the same member.
 */
#include "catalogue/SortKeyTable.h"

#include "pictures/CPicture.h"

#include <sys/stat.h>

namespace {

// Empty when the file can't be examined, for instance because it is gone; the readers then use 0,
// so such a picture sorts with the smallest sizes.
std::optional<struct stat> Stat(const CPicture& picture) {
    struct stat info {};
    if (::stat(picture.GetFullPath().c_str(), &info) != 0)
        return std::nullopt;
    return info;
}

} // namespace

SortValue SortKeyTable::NoValue(const CPicture&) {
    return {};
}

SortValue SortKeyTable::DateTaken(const CPicture& picture) {
    return {.text = picture.GetDateTaken()};
}

SortValue SortKeyTable::FileTime(const CPicture& picture) {
    const auto info = Stat(picture);
    // Nanoseconds since the epoch in one number: 2 s and 5 ns give 2,000,000,005. The cast comes
    // first so that the product is worked out in 64 bits.
    return {.number = info ? static_cast<std::int64_t>(info->st_mtim.tv_sec) * 1'000'000'000 +
                                 info->st_mtim.tv_nsec
                           : 0};
}

SortValue SortKeyTable::FileBytes(const CPicture& picture) {
    const auto info = Stat(picture);
    return {.number = info ? static_cast<std::int64_t>(info->st_size) : 0};
}

int SortKeyTable::Texts(const SortValue& left, const SortValue& right) {
    return left.text.compare(right.text);
}

const SortKeyRow* SortKeyTable::Named(std::string_view name) {
    for (const SortKeyRow& row : kRows) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

const SortKeyRow* SortKeyTable::OfCommand(int command) {
    for (const SortKeyRow& row : kRows) {
        if (row.command == command)
            return &row;
    }
    return nullptr;
}

const SortKeyRow* SortKeyTable::OfHeading(std::string_view heading) {
    for (const SortKeyRow& row : kRows) {
        // Rows without a column have an empty heading; without this test an empty heading would
        // find the file-date row.
        if (!row.heading.empty() && row.heading == heading)
            return &row;
    }
    return nullptr;
}

std::string SortKeyTable::Names() {
    std::string text(kRows[0].name);
    for (std::size_t k = 1; k < kCount; ++k) {
        const std::string name(kRows[k].name);
        // Grows as "name, date", then "name, date, file-date"; the last word goes through the
        // translated pattern, giving "name, date, file-date and size".
        text = k + 1 == kCount ? Fill(Tr("%1 and %2"), text, name) : text + ", " + name;
    }
    return text;
}

std::string SortKeyTable::Help() {
    // The other orders first, then the default.
    std::string text;
    for (std::size_t k = 1; k < kCount; ++k) {
        const std::string name(kRows[k].name);
        // data() is passed as a C string, which holds only because each goesBy views a whole
        // literal ending in a null.
        const std::string goesBy = Tr(kRows[k].goesBy.data());
        text += Fill(k == 1 ? Tr("%1 lists by %2") : Tr("%1 by %2"), name, goesBy) + ", ";
    }
    return text + Fill(Tr("%1 by %2 (the default)"), std::string(kRows[0].name),
                       std::string(Tr(kRows[0].goesBy.data())));
}
