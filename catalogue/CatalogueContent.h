#pragma once

#include "pictures/metadata/PictureTags.h"

#include <optional>
#include <string>
#include <vector>

class CPicture;
class CVelDoc;

// One "Picture" element of pictures.xml.
struct CatalogueEntry {
    std::string fileName;
    std::string description;
    std::string imageName;
    std::string thumb100;
    std::string thumb400;
    // Written as elements of their own only when set, so a catalogue without them keeps its
    // file as it was.
    PictureTags tags;

    static CatalogueEntry Of(const CPicture& picture);
    bool operator==(const CatalogueEntry&) const = default;
};

// What a pictures.xml holds: the catalogue's name and description (unset when the file has no
// such element) and its picture entries in file order.
struct CatalogueContent {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::vector<CatalogueEntry> pictures;

    // The document's name, description and one entry per picture, in slot order.
    static CatalogueContent Of(const CVelDoc& document);
};
