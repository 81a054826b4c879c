#pragma once

#include "pictures/colour/ColourProfile.h"
#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <span>
#include <string>

// Pictures' numbers brought from their own colour profiles to sRGB (thumbnails, the contact
// sheet, the web page) or to the display's profile (the image window), through Little CMS. A
// conversion is made once per pair of profiles and kept for the process; sRGB to sRGB costs
// nothing. A profile lcms cannot read, or one for other numbers than the picture's (an RGB
// profile in a CMYK file), is passed over: the picture is shown as sRGB, as before.
class ColourConversion {
public:
    enum class Target { Srgb, Display };

    // Converts the pixels in place (colours over black where there is alpha, which keeps the
    // fully opaque and fully clear pixels exact); false when they stay as they were.
    static bool Convert(RgbImage& pixels, const ColourProfile& from, Target to);
    // Four bytes a pixel of CMYK (inverted when the profile says so) into the image's RGB
    // pixels, which must be sized for them; without a CMYK profile to read, by the ink alone.
    static void CmykToSrgb(std::span<const std::uint8_t> cmyk, const ColourProfile& from,
                           RgbImage& rgb);

    // R, G, B (and A) samples of 9 to 16 bits, as an HDR picture holds them, to 8-bit sRGB in
    // the image's pixels (sized for them): the tone map of PQ and HLG applied to the full depth,
    // so highlights do not band. False when the profile has no matrix and curves to go by.
    static bool DeepToSrgb(std::span<const std::uint16_t> samples, int bits, bool alpha,
                           const ColourProfile& from, RgbImage& rgb);

    // The display's ICC profile (sRGB until one is set, and when the bytes are none).
    static void SetDisplayProfile(const ColourProfile& display);
    static bool DisplayIsSrgb();

    // The profile's name for people: its description tag, or what the file's values say.
    static std::string Describe(const ColourProfile& profile);

    // Where the standard CMYK profile is read from, and whether it is there.
    static const char* StandardCmykPath();
    static bool HasStandardCmyk();
};
