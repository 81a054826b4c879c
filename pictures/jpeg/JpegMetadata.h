#pragma once

#include "pictures/metadata/MetadataBlocks.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where a JPEG file keeps the three metadata families, and the file with new ones in their
// place: EXIF in its APP1 segment ("Exif\0\0", continued in further APP1 segments when it is
// too large for one), XMP in its APP1 segment (Adobe's namespace identifier), IPTC in the
// Photoshop resource 0x0404 of the APP13 segments ("Photoshop 3.0\0"). Nothing but the
// segments of a family being written changes: every other segment, the bytes between them and
// the image data from SOS on are copied as they are, so the picture and its DCT coefficients
// stay exactly as they were.
class JpegMetadata {
public:
    // nullopt when the markers before the image data are broken.
    static std::optional<MetadataContents> Read(std::span<const std::uint8_t> jpeg);
    // The file with each family set in `blocks` in place of the file's own (EXIF, XMP, IPTC
    // inside its Photoshop resources, the others kept), or added where the file has none: EXIF
    // after any leading APP0 segments, XMP after EXIF, IPTC after XMP. nullopt when the
    // markers are broken, a block is too large for its segment, EXIF is split over segments or
    // the Photoshop resources cannot be parsed.
    static std::optional<std::vector<std::uint8_t>> Write(std::span<const std::uint8_t> jpeg,
                                                          const MetadataBlocks& blocks);
    // The start of the file, up to its image data: all Read needs. The errno of a failed read,
    // else 0 (also for a file that turns out to be no JPEG, which Read then refuses).
    static int ReadHead(const std::string& path, std::vector<std::uint8_t>& head);
};
