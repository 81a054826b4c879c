#pragma once

#include "pictures/metadata/MetadataBlocks.h"

#include <cstdint>
#include <optional>
#include <span>

// The metadata families a HEIF, AVIF or JPEG XL file carries in its boxes, read through the
// format's own library: EXIF in an "Exif" item (HEIF) or box (JPEG XL), its TIFF block after a
// four-byte offset, and XMP in a "mime" item of type application/rdf+xml or an "xml " box. These
// files hold no IPTC. Vel reads them only: descriptions go to a sidecar beside such a picture.
class BoxedMetadata {
public:
    // The blocks of the primary picture; nullopt when libheif cannot read the file.
    static std::optional<MetadataContents> ReadHeif(std::span<const std::uint8_t> bytes);
    // The first EXIF and XMP boxes, Brotli-compressed ones too; a bare codestream has none.
    static MetadataContents ReadJxl(std::span<const std::uint8_t> bytes);
};
