#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The three families of metadata other programs read, each as the bytes a file stores it in, or
// absent: EXIF as its TIFF block, XMP as its packet, IPTC as its IIM records (the Photoshop
// resource around them in a JPEG is the file's business, not the family's).
struct MetadataBlocks {
    std::optional<std::vector<std::uint8_t>> exif;
    std::optional<std::string> xmp;
    std::optional<std::vector<std::uint8_t>> iptc;
};

// The blocks a picture file holds, with what stands in the way of writing a family back.
struct MetadataContents {
    MetadataBlocks blocks;
    // The container of the IPTC block (Photoshop resources) cannot be parsed: the IPTC inside
    // is out of reach.
    bool iptcBroken = false;
};
