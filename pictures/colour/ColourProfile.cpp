/*
 * Builds colour profiles from what a file supplies and gives each one a text key. The factories
 * reduce what they can to the plain sRGB kind, which a default-constructed profile already is, so
 * "nothing given" and "sRGB spelled out" come out the same. Only the field belonging to the kind
 * is filled; the rest keep their defaults, and Key reads just that field.
 */
#include "pictures/colour/ColourProfile.h"

#include <cmath>
#include <functional>
#include <string_view>

namespace {

bool Near(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

} // namespace

// No bytes means no profile, so a reader can hand over whatever it found and get sRGB for nothing.
// The bytes are not checked here.
ColourProfile ColourProfile::FromIcc(std::vector<std::uint8_t> icc) {
    ColourProfile profile;
    if (icc.empty())
        return profile;
    profile.m_kind = Kind::Icc;
    profile.m_icc = std::move(icc);
    return profile;
}

ColourProfile ColourProfile::StandardCmyk() {
    ColourProfile profile;
    profile.m_kind = Kind::StandardCmyk;
    return profile;
}

ColourProfile ColourProfile::FromChromaticities(const Chromaticities& values) {
    // Encoders write sRGB's own values as gamma 1/2.2 with sRGB's primaries, rounded to five
    // digits: such a file is sRGB and costs nothing.
    const Chromaticities srgb;
    // 1/2.2 is 0.4545454, about 0.000005 from 0.45455, and passes; a gamma of 0.45 is 0.00455 away
    // and stays a profile of its own.
    const bool srgbGamma = Near(values.fileGamma, srgb.fileGamma, 0.0001);
    const bool srgbPrimaries =
        !values.hasPrimaries ||
        (Near(values.white[0], srgb.white[0], 0.001) &&
         Near(values.white[1], srgb.white[1], 0.001) && Near(values.red[0], srgb.red[0], 0.001) &&
         Near(values.red[1], srgb.red[1], 0.001) && Near(values.green[0], srgb.green[0], 0.001) &&
         Near(values.green[1], srgb.green[1], 0.001) && Near(values.blue[0], srgb.blue[0], 0.001) &&
         Near(values.blue[1], srgb.blue[1], 0.001));
    ColourProfile profile;
    if (srgbGamma && srgbPrimaries)
        return profile;
    // A gamma of zero or below describes no curve, so the primaries given with it are dropped too.
    if (values.fileGamma <= 0)
        return profile;
    profile.m_kind = Kind::Chromaticities;
    profile.m_chromaticities = values;
    return profile;
}

ColourProfile ColourProfile::FromCoded(const Coded& values) {
    ColourProfile profile;
    // BT.709 primaries with the sRGB transfer, or unspecified (2) ones, are sRGB.
    const bool srgbPrimaries = values.primaries == 1 || values.primaries == 2;
    // Both halves must match: primaries 1 with transfer 1 stays Coded, and so does 9 with 2,
    // unspecified half included.
    const bool srgbTransfer = values.transfer == 13 || values.transfer == 2;
    if (srgbPrimaries && srgbTransfer)
        return profile;
    profile.m_kind = Kind::Coded;
    profile.m_coded = values;
    return profile;
}

bool ColourProfile::IsHighDynamicRange() const {
    return m_kind == Kind::Coded &&
           (m_coded.transfer == kTransferPq || m_coded.transfer == kTransferHlg);
}

std::string ColourProfile::Key() const {
    // The inversion is part of every key, since the same profile reads the ink numbers the other
    // way round: "2n" and "2i" for the standard CMYK profile.
    std::string key = std::to_string(static_cast<int>(m_kind)) + (m_invertedCmyk ? "i" : "n");
    switch (m_kind) {
    case Kind::Srgb:
    case Kind::StandardCmyk:
        break;
    case Kind::Icc: {
        const std::string_view bytes(reinterpret_cast<const char*>(m_icc.data()), m_icc.size());
        // Length and hash stand for the bytes, which keeps the key short however large the profile
        // is.
        key += std::to_string(m_icc.size()) + ":" +
               std::to_string(std::hash<std::string_view>{}(bytes));
        break;
    }
    case Kind::Chromaticities: {
        const Chromaticities& c = m_chromaticities;
        for (const double value : {c.fileGamma, c.white[0], c.white[1], c.red[0], c.red[1],
                                   c.green[0], c.green[1], c.blue[0], c.blue[1]})
            key += ":" + std::to_string(value);
        // Without primaries the defaults are written above, so this letter separates such a file
        // from one that states the same values.
        key += c.hasPrimaries ? "p" : "";
        break;
    }
    case Kind::Coded:
        key += ":" + std::to_string(m_coded.primaries) + ":" + std::to_string(m_coded.transfer);
        break;
    }
    return key;
}
