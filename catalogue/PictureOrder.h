#pragma once

#include <string_view>

class CPicture;

// The order of the catalogue list: base names compared byte by byte with A-Z taken as a-z, bytes
// unsigned, a name that ends first is smaller ("A", "b", "c"; "_x" before "a"). An empty slot
// (nullptr) comes first. Negative, 0 or positive like strcmp.
class PictureOrder {
public:
    static int CompareBaseNames(std::string_view left, std::string_view right);
    static int ComparePictures(const CPicture* pLeft, const CPicture* pRight);
};
