#pragma once

#include "pictures/RgbImage.h"

#include <cstdint>
#include <vector>

// Pictures with transparency are shown over black, as a GIF's transparent pixels are.
class AlphaBlend {
public:
    // Rows of 8-bit R, G, B, A without padding, made R, G, B over black in the same buffer, which
    // then holds the RGB pixels.
    static void OverBlackInPlace(std::vector<std::uint8_t>& rgba, int width, int height,
                                 RgbImage& out);
};
