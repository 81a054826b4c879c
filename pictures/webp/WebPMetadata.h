#pragma once

#include "pictures/metadata/MetadataBlocks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where a WebP file keeps the metadata families it has room for, and the file with new ones in
// their place: EXIF in its "EXIF" chunk (the TIFF block, after "Exif\0\0" where an old writer put
// that), XMP in its "XMP " chunk. WebP has no place for IPTC. The chunks are handled in the RIFF
// container by hand rather than through libwebpmux, which assembles the file again in its own
// order: here every other chunk, the image data (VP8, VP8L, ALPH, ANIM, ANMF) first of all, is
// copied byte for byte. Only the VP8X header changes, to say the file holds EXIF and XMP; a
// simple file (one VP8 or VP8L chunk) gains one, of the picture's size.
class WebPMetadata {
public:
    // nullopt when the container is broken.
    static std::optional<MetadataContents> Read(std::span<const std::uint8_t> webp);
    // The file with EXIF and XMP, where `blocks` sets them, in place of the file's own chunk, or
    // added after the image data where it has none (blocks.iptc is ignored). nullopt when the
    // container is broken or a simple file's picture cannot be measured.
    static std::optional<std::vector<std::uint8_t>> Write(std::span<const std::uint8_t> webp,
                                                          const MetadataBlocks& blocks);
};
