#pragma once

#include "pictures/metadata/MetadataBlocks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where a PNG file keeps the three metadata families, and the file with new ones in their place:
// EXIF in its eXIf chunk, XMP in an iTXt chunk with the keyword "XML:com.adobe.xmp", IPTC in the
// Photoshop resources of a text chunk "Raw profile type iptc" (hexadecimal after a name and a
// length line, as ImageMagick, exiftool and exiv2 keep it; PNG has no place of its own for IPTC).
// Every other chunk, the image data included, is copied as it is.
class PngMetadata {
public:
    // nullopt when the chunks are broken.
    static std::optional<MetadataContents> Read(std::span<const std::uint8_t> png);
    // The file with each family set in `blocks` in place of the file's own chunk, or added
    // before the first IDAT where the file has none. nullopt when the chunks are broken or the
    // IPTC profile that is there cannot be parsed.
    static std::optional<std::vector<std::uint8_t>> Write(std::span<const std::uint8_t> png,
                                                          const MetadataBlocks& blocks);
};
