#pragma once

#include "pictures/imaging/RgbImage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Turns and mirrors decoded pixels from the way a file stores them to the way its orientation (1
// to 8, as EXIF numbers them) says they are shown.
class OrientedPixels {
public:
    static RgbImage Apply(RgbImage stored, int orientation);
    // The same for rows of pixels of any size (1 to 8 bytes each, no padding), moved whole: the
    // samples of every kind of picture a lossless turn rewrites. Returns the shown rows.
    static std::vector<std::uint8_t> ApplyToSamples(std::span<const std::uint8_t> stored, int width,
                                                    int height, std::size_t pixelBytes,
                                                    int orientation);
    static bool SwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }
};
