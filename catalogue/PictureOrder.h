#pragma once

#include "catalogue/SortKeyTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPicture;

// The order of the catalogue list: base names compared byte by byte with A-Z taken as a-z, bytes
// unsigned, a name that ends first is smaller ("A", "b", "c"; "_x" before "a"). An empty slot
// (nullptr) comes first. Pictures that share a base name ("a.jpg", "a.GIF") go by the bytes of
// their whole file names ("a.GIF" first), so every list, page and listing of a catalogue has one
// order whatever order the folder lists them in. Negative, 0 or positive like strcmp.
class PictureOrder {
public:
    static int CompareBaseNames(std::string_view left, std::string_view right);
    static int ComparePictures(const CPicture* pLeft, const CPicture* pRight);

    // The other orders a list can be put in (SortKeyTable's rows); the name order above is the
    // first and the default.
    using SortKey = ::SortKey;
    struct SortOrder {
        SortKey key = SortKey::Name;
        bool descending = false;
        bool operator==(const SortOrder&) const = default;
    };
    // The positions of the pictures (none null) in the order: by the key (date taken: the EXIF
    // date, else the file's time; file date: the file's time of change; size in bytes), pictures
    // whose keys are equal by name in the same direction, then as they came. The keys are read
    // from the files once per call.
    static std::vector<std::size_t> SortedPositions(const std::vector<const CPicture*>& pictures,
                                                    SortOrder order);
    // What one picture is sorted by under a key, read from its file; compared by CompareKeys
    // (equal for every picture under the name key, which the names then order).
    using Key = SortValue;
    static Key KeyOf(const CPicture& picture, SortKey key);
    static int CompareKeys(const Key& left, const Key& right, SortKey key);
    // A row's name ("name", "date", ...), with "-descending" after it for the other direction;
    // nullopt for anything else.
    static std::string ToText(SortOrder order);
    static std::optional<SortOrder> FromText(std::string_view text);
};
