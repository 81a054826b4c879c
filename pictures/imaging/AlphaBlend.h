#pragma once

#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <vector>

// Pictures with transparency: decoded as colours over black with their alpha beside them, laid
// over white for thumbnails and the contact sheet (the list's and the web page's background),
// and over a light checkerboard in the image window.
class AlphaBlend {
public:
    // Rows of 8-bit R, G, B, A without padding, made R, G, B over black in the same buffer, which
    // then holds the RGB pixels; the alpha goes beside them.
    static void OverBlackInPlace(std::vector<std::uint8_t>& rgba, int width, int height,
                                 RgbImage& out);
    // The picture over white, opaque.
    static void OverWhiteInPlace(RgbImage& image);
    // The picture over squares of two light greys, each this many pixels wide, opaque.
    static void OverCheckerboardInPlace(RgbImage& image, int square);
    static constexpr std::uint8_t kCheckerLight = 0xFF;
    static constexpr std::uint8_t kCheckerDark = 0xCC;
};
