#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a picture file says its numbers mean. Most files say nothing, and nothing means sRGB; the
// others carry an ICC profile (JPEG, PNG, WebP, HEIF, JPEG XL), a PNG's gamma and chromaticities,
// or a HEIF's coded colour description (nclx: primaries and transfer by number). A CMYK JPEG
// without a profile of its own is taken as printed through the standard CMYK profile.
class ColourProfile {
public:
    enum class Kind { Srgb, Icc, StandardCmyk, Chromaticities, Coded };

    // A PNG's gAMA and cHRM: the file gamma (0.45455 for 1/2.2) and, when given, the CIE xy of
    // the white point and the three primaries.
    struct Chromaticities {
        double fileGamma = 0.45455;
        bool hasPrimaries = false;
        double white[2] = {0.3127, 0.3290};
        double red[2] = {0.64, 0.33};
        double green[2] = {0.30, 0.60};
        double blue[2] = {0.15, 0.06};
    };
    // Colour primaries and transfer characteristics as ITU-T H.273 numbers them.
    struct Coded {
        int primaries = 1;
        int transfer = 13;
    };
    static constexpr int kTransferPq = 16;
    static constexpr int kTransferHlg = 18;

    static ColourProfile Srgb() { return {}; }
    static ColourProfile FromIcc(std::vector<std::uint8_t> icc);
    static ColourProfile StandardCmyk();
    // sRGB itself when the values are those of sRGB (within what the files round them to).
    static ColourProfile FromChromaticities(const Chromaticities& values);
    static ColourProfile FromCoded(const Coded& values);

    Kind GetKind() const { return m_kind; }
    bool IsSrgb() const { return m_kind == Kind::Srgb; }
    const std::vector<std::uint8_t>& Icc() const { return m_icc; }
    const Chromaticities& GetChromaticities() const { return m_chromaticities; }
    const Coded& GetCoded() const { return m_coded; }
    // A PQ or HLG transfer: the numbers reach far above the white of a screen.
    bool IsHighDynamicRange() const;

    // CMYK as Photoshop writes it (behind an Adobe marker): 255 means no ink.
    bool IsInvertedCmyk() const { return m_invertedCmyk; }
    void SetInvertedCmyk(bool inverted) { m_invertedCmyk = inverted; }

    // Tells profiles apart for the cache of conversions: equal keys convert alike.
    std::string Key() const;

private:
    Kind m_kind = Kind::Srgb;
    std::vector<std::uint8_t> m_icc;
    Chromaticities m_chromaticities;
    Coded m_coded;
    bool m_invertedCmyk = false;
};
