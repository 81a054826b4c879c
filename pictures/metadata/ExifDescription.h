#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// EXIF's ImageDescription (0x010E in IFD0) set in a TIFF block without moving anything else in
// it: every offset in the block (a maker note's own ones, which count from the TIFF header and
// which no general writer can know) still points at the same bytes. A value that no longer fits
// where it was, or a directory that gains the entry, is written anew at the end of the block.
class ExifDescription {
public:
    enum class NewBlock { Jpeg, Other };
    // The block with the description set (the text must be plain ASCII) or, for nullopt,
    // removed. An empty block gets a new one holding the description and the IFD0 fields EXIF
    // requires (the resolution, and for a JPEG the chroma positioning). nullopt when the block
    // is no TIFF block whose first directory can be read.
    static std::optional<std::vector<std::uint8_t>>
    With(std::span<const std::uint8_t> tiff, const std::optional<std::string>& text, NewBlock kind);
};
