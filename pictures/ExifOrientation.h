#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The EXIF Orientation tag (0x0112) of a JPEG file, values 1 to 8 as EXIF defines them.
class ExifOrientation {
public:
    // 1 when the file has no EXIF segment, no tag, or a value outside 1 to 8.
    static int Read(std::span<const std::uint8_t> jpeg);
    // The same file with the tag set to the value: only the tag's bytes change when the tag
    // exists; otherwise the tag, or a whole EXIF segment, is added. nullopt when the file's
    // structure does not allow it.
    static std::optional<std::vector<std::uint8_t>> Write(std::span<const std::uint8_t> jpeg,
                                                          int orientation);
};
