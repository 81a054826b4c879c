#pragma once

#include "pictures/ImageFormats.h"
#include "pictures/colour/ColourProfile.h"

#include <cstdint>
#include <span>

// Where each format keeps what its numbers mean, read from the file's bytes: a JPEG's ICC
// profile (APP2 ICC_PROFILE, split over as many segments as it needs) and, for CMYK, the Adobe
// marker (APP14) that says the inks are stored inverted; a PNG's iCCP, sRGB, or gAMA and cHRM;
// a WebP's ICCP chunk; a HEIF or AVIF picture's colr box (an ICC profile, or nclx numbers);
// JPEG XL's colour encoding. GIF is sRGB. A file that says nothing, or whose description is
// broken, is sRGB.
class PictureColour {
public:
    static ColourProfile Read(std::span<const std::uint8_t> bytes, ImageFormat format);
    // The same for a JPEG's markers alone.
    static ColourProfile ReadJpeg(std::span<const std::uint8_t> jpeg);
};
