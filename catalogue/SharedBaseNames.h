#pragma once

#include <span>
#include <string_view>

class CPicture;

// Pictures of one directory that share a base name (a.jpg and a.gif, a.JPG and a.jpg) must not
// share a FileName in pictures.xml or a pair of thumbnail files, or the words of one are read
// back for the other. The one that comes first keeps the base name; every other one is stored
// under its whole file name (FileName "a.gif", THUMB100/a.gif_THUMB100.jpg). A picture whose
// base name is its own keeps the names it has always had.
class SharedBaseNames {
public:
    // Whether the picture with the first name comes before the one with the second among those
    // that share a base name: by type first (TypeRank), then by the bytes of the file names, so
    // a.JPG and a.jpg are ordered too. The one rule for every caller: keep it here.
    static bool ComesFirst(std::string_view leftBaseName, std::string_view leftExtension,
                           std::string_view rightBaseName, std::string_view rightExtension);
    // The place of the extension (any case) in DirectoryScan::kPictureExtensions: .jpg first, so
    // a catalogue's a.jpg keeps its names beside a newly listed a.jpeg, then the other JPEG
    // endings, .gif, .png, .webp, .heic, .heif, .hif, .avif, .jxl, the camera RAWs; anything
    // else after them.
    static int TypeRank(std::string_view extension);

    // Whether a picture of the set other than `ignored` has this base name and comes before a
    // picture named so, which is then stored under its whole file name.
    static bool IsPreceded(std::string_view baseName, std::string_view extension,
                           std::span<CPicture* const> pictures, const CPicture* ignored);

    // Sets each picture's stored name (CPicture::SetStoredByImageName) from the others of the
    // set; empty slots (nullptr) are passed over.
    static void Assign(std::span<CPicture* const> pictures);
};
