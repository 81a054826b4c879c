#include "pictures/colour/ColourConversion.h"

#include "framework/Translation.h"
#include "pictures/colour/HdrToneMap.h"
#include "pictures/colour/LcmsHandles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Ghostscript's SWOP characterisation (Debian's libgs-common): a CMYK JPEG without a profile of
// its own was most likely separated for offset print, for which SWOP stands in.
constexpr const char* kStandardCmykPath = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A picture's matrix and curves (a matrix/TRC profile, as cameras, Adobe RGB, ProPhoto and
// Display P3 are), read by lcms, straight to sRGB in one pass of lookups and a matrix. lcms's
// own transform does the same, but building it inverts sRGB's curve at 49,152 points, which for
// a thumbnail costs more than converting it: this path makes a tagged picture's thumbnails cost
// next to nothing more than an untagged one's.
struct MatrixShaper {
    std::array<std::vector<float>, 3> linear; // each channel's code value as linear light
    // The picture's linear RGB to sRGB's, in steps of SrgbEncoding.
    std::array<std::array<float, 3>, 3> matrix{};
};

// Linear light to sRGB's 8-bit code values, at 4096 steps: within one code value everywhere.
constexpr int kEncodeSteps = 4096;
const std::array<std::uint8_t, kEncodeSteps + 1>& SrgbEncoding() {
    static const auto table = [] {
        std::array<std::uint8_t, kEncodeSteps + 1> values{};
        for (int i = 0; i <= kEncodeSteps; ++i) {
            const double v = static_cast<double>(i) / kEncodeSteps;
            const double coded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            values[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(std::lround(coded * 255));
        }
        return values;
    }();
    return table;
}

// The colorants (XYZ under D50, the PCS of every ICC profile) as the columns of a matrix.
std::optional<std::array<std::array<double, 3>, 3>> Colorants(cmsHPROFILE profile) {
    std::array<std::array<double, 3>, 3> m{};
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                     cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (!xyz)
            return std::nullopt;
        m[0][static_cast<std::size_t>(c)] = xyz->X;
        m[1][static_cast<std::size_t>(c)] = xyz->Y;
        m[2][static_cast<std::size_t>(c)] = xyz->Z;
    }
    return m;
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

std::optional<Matrix3> Inverse(const Matrix3& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-12)
        return std::nullopt;
    Matrix3 out{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            // The cofactor of (c, r), over the determinant.
            const std::size_t r1 = (c + 1) % 3, r2 = (c + 2) % 3;
            const std::size_t c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return out;
}

// For code values of 8 bits (256 entries) or more.
std::optional<MatrixShaper> MakeMatrixShaper(cmsHPROFILE source, cmsHPROFILE srgb, int entries) {
    if (cmsGetColorSpace(source) != cmsSigRgbData || !cmsIsMatrixShaper(source))
        return std::nullopt;
    const auto from = Colorants(source);
    const auto to = Colorants(srgb);
    if (!from || !to)
        return std::nullopt;
    const auto inverse = Inverse(*to);
    if (!inverse)
        return std::nullopt;
    MatrixShaper shaper;
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            double sum = 0;
            for (std::size_t k = 0; k < 3; ++k)
                sum += (*inverse)[r][k] * (*from)[k][c];
            shaper.matrix[r][c] = static_cast<float>(sum * kEncodeSteps);
        }
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (std::size_t c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, curves[c]));
        if (!curve)
            return std::nullopt;
        shaper.linear[c].resize(static_cast<std::size_t>(entries));
        for (int i = 0; i < entries; ++i)
            shaper.linear[c][static_cast<std::size_t>(i)] = cmsEvalToneCurveFloat(
                curve, static_cast<float>(i) / static_cast<float>(entries - 1));
    }
    return shaper;
}

void ApplyMatrixShaper(const MatrixShaper& shaper, RgbImage& pixels) {
    const std::uint8_t* encode = SrgbEncoding().data();
    // Held apart from the pixels, which as bytes could alias them and be read again each time.
    const auto m = shaper.matrix;
    const float* red = shaper.linear[0].data();
    const float* green = shaper.linear[1].data();
    const float* blue = shaper.linear[2].data();
    const auto at = [&](float r, float g, float b, std::size_t c) {
        // The matrix is scaled to the encoding's steps; light past white or below black is
        // clipped, as lcms clips it.
        const int step = static_cast<int>(m[c][0] * r + m[c][1] * g + m[c][2] * b + 0.5f);
        return encode[std::clamp(step, 0, kEncodeSteps)];
    };
    std::uint8_t* p = pixels.pixels.data();
    const std::size_t count =
        static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
    for (std::size_t i = 0; i < count; ++i, p += 3) {
        const float r = red[p[0]];
        const float g = green[p[1]];
        const float b = blue[p[2]];
        const std::uint8_t outRed = at(r, g, b, 0);
        const std::uint8_t outGreen = at(r, g, b, 1);
        const std::uint8_t outBlue = at(r, g, b, 2);
        p[0] = outRed;
        p[1] = outGreen;
        p[2] = outBlue;
    }
}

// One pair of profiles' conversion, shared by every thread: a matrix and curves to sRGB, or
// lcms's transform (which copies its one-pixel cache for each call, so calls on several threads
// do not meet), or neither when the source cannot be read.
struct Conversion {
    std::optional<MatrixShaper> shaper;
    LcmsTransform transform;
};

std::mutex g_mutex;
std::map<std::string, std::shared_ptr<const Conversion>> g_conversions;
ColourProfile g_display;
std::string g_displayKey = ColourProfile::Srgb().Key();
// Enough for the profiles of a few catalogues; past it the cache starts again.
constexpr std::size_t kMaxConversions = 64;

cmsCIExyY Xy(const double xy[2]) {
    return {xy[0], xy[1], 1.0};
}

// Colour primaries by their ITU-T H.273 number: x and y of red, green, blue and white.
std::optional<std::array<double, 8>> CodedPrimaries(int primaries) {
    switch (primaries) {
    case 1:
    case 2:
        return std::array<double, 8>{0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290};
    case 9:
        return std::array<double, 8>{0.708, 0.292, 0.170, 0.797, 0.131, 0.046, 0.3127, 0.3290};
    case 11:
        return std::array<double, 8>{0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351};
    case 12:
        return std::array<double, 8>{0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.3127, 0.3290};
    case 5:
        return std::array<double, 8>{0.64, 0.33, 0.29, 0.60, 0.15, 0.06, 0.3127, 0.3290};
    case 6:
        return std::array<double, 8>{0.630, 0.340, 0.310, 0.595, 0.155, 0.070, 0.3127, 0.3290};
    default:
        return std::nullopt;
    }
}

// The transfer by its ITU-T H.273 number as a curve from code values to linear light (for PQ
// and HLG, light already tone-mapped into the range of a screen's white).
LcmsToneCurve CodedTransfer(int transfer) {
    switch (transfer) {
    case 1:
    case 6:
    case 14:
    case 15: {
        // BT.709: linear below 0.081, a 0.45 power above.
        const cmsFloat64Number bt709[5] = {1.0 / 0.45, 1.0 / 1.099, 0.099 / 1.099, 1.0 / 4.5,
                                           0.081};
        return LcmsToneCurve(cmsBuildParametricToneCurve(nullptr, 4, bt709));
    }
    case 2:
    case 13: {
        const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
        return LcmsToneCurve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
    }
    case 4:
        return LcmsToneCurve(cmsBuildGamma(nullptr, 2.2));
    case 5:
        return LcmsToneCurve(cmsBuildGamma(nullptr, 2.8));
    case 8:
        return LcmsToneCurve(cmsBuildGamma(nullptr, 1.0));
    case ColourProfile::kTransferPq:
    case ColourProfile::kTransferHlg: {
        constexpr int kSteps = 4096;
        std::vector<cmsFloat32Number> table(kSteps);
        for (int i = 0; i < kSteps; ++i)
            table[static_cast<std::size_t>(i)] = static_cast<cmsFloat32Number>(
                HdrToneMap::DisplayLight(static_cast<double>(i) / (kSteps - 1), transfer));
        return LcmsToneCurve(cmsBuildTabulatedToneCurveFloat(nullptr, kSteps, table.data()));
    }
    default:
        return nullptr;
    }
}

LcmsProfile RgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries,
                       cmsToneCurve* curve) {
    cmsToneCurve* curves[3] = {curve, curve, curve};
    return LcmsProfile(cmsCreateRGBProfile(&white, &primaries, curves));
}

LcmsProfile OpenProfile(const ColourProfile& profile) {
    switch (profile.GetKind()) {
    case ColourProfile::Kind::Srgb:
        return LcmsProfile(cmsCreate_sRGBProfile());
    case ColourProfile::Kind::Icc:
        return LcmsProfile(cmsOpenProfileFromMem(
            profile.Icc().data(), static_cast<cmsUInt32Number>(profile.Icc().size())));
    case ColourProfile::Kind::StandardCmyk:
        return LcmsProfile(cmsOpenProfileFromFile(kStandardCmykPath, "r"));
    case ColourProfile::Kind::Chromaticities: {
        const ColourProfile::Chromaticities& c = profile.GetChromaticities();
        const ColourProfile::Chromaticities srgb;
        const ColourProfile::Chromaticities& primaries = c.hasPrimaries ? c : srgb;
        const LcmsToneCurve curve(cmsBuildGamma(nullptr, 1.0 / c.fileGamma));
        if (!curve)
            return nullptr;
        const cmsCIExyYTRIPLE triple = {Xy(primaries.red), Xy(primaries.green), Xy(primaries.blue)};
        return RgbProfile(Xy(primaries.white), triple, curve.get());
    }
    case ColourProfile::Kind::Coded: {
        const auto primaries = CodedPrimaries(profile.GetCoded().primaries);
        const LcmsToneCurve curve = CodedTransfer(profile.GetCoded().transfer);
        if (!primaries || !curve)
            return nullptr;
        const auto& p = *primaries;
        const cmsCIExyYTRIPLE triple = {{p[0], p[1], 1.0}, {p[2], p[3], 1.0}, {p[4], p[5], 1.0}};
        return RgbProfile({p[6], p[7], 1.0}, triple, curve.get());
    }
    }
    return nullptr;
}

// The lcms pixel type of the source numbers as Vel holds them: RGB triples (a grey profile reads
// the first of each, the decoders having made grey into three equal values), or CMYK.
std::optional<cmsUInt32Number> SourceType(cmsHPROFILE profile, bool cmyk, bool inverted) {
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
    if (cmyk)
        return space == cmsSigCmykData
                   ? std::optional<cmsUInt32Number>(inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8)
                   : std::nullopt;
    if (space == cmsSigRgbData)
        return TYPE_RGB_8;
    if (space == cmsSigGrayData)
        return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);
    return std::nullopt;
}

// The conversion of the numbers (CMYK, or RGB of `entries` code values) to sRGB or the
// display's colours.
std::shared_ptr<const Conversion> Find(const ColourProfile& from, bool cmyk, bool toDisplay,
                                       int entries = 256) {
    std::lock_guard lock(g_mutex);
    const std::string key = from.Key() + (cmyk ? "c" : "r") + std::to_string(entries) + ">" +
                            (toDisplay ? g_displayKey : ColourProfile::Srgb().Key());
    if (const auto found = g_conversions.find(key); found != g_conversions.end())
        return found->second;
    auto conversion = std::make_shared<Conversion>();
    const LcmsProfile source = OpenProfile(from);
    const LcmsProfile target = OpenProfile(toDisplay ? g_display : ColourProfile::Srgb());
    if (source && target && !cmyk && !toDisplay)
        conversion->shaper = MakeMatrixShaper(source.get(), target.get(), entries);
    if (source && target && !conversion->shaper && entries == 256 &&
        cmsGetColorSpace(target.get()) == cmsSigRgbData) {
        if (const auto type = SourceType(source.get(), cmyk, from.IsInvertedCmyk()))
            conversion->transform.reset(cmsCreateTransform(source.get(), *type, target.get(),
                                                           TYPE_RGB_8, INTENT_PERCEPTUAL, 0));
    }
    if (g_conversions.size() >= kMaxConversions)
        g_conversions.clear();
    g_conversions.emplace(key, conversion);
    return conversion;
}

void CmykByInk(std::span<const std::uint8_t> cmyk, bool inverted, RgbImage& rgb) {
    const std::size_t count = cmyk.size() / 4;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* in = cmyk.data() + i * 4;
        std::uint8_t* out = rgb.pixels.data() + i * 3;
        const unsigned k = inverted ? in[3] : 255u - in[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned ink = inverted ? in[c] : 255u - in[c];
            out[c] = static_cast<std::uint8_t>((ink * k + 127) / 255);
        }
    }
}

std::string ProfileDescription(cmsHPROFILE profile) {
    const cmsUInt32Number size =
        cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (size <= 1)
        return {};
    std::string text(size, '\0');
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text.data(), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

std::string CodedName(const ColourProfile::Coded& coded) {
    std::string primaries;
    switch (coded.primaries) {
    case 1:
    case 2:
        primaries = "BT.709";
        break;
    case 9:
        primaries = "BT.2020";
        break;
    case 11:
        primaries = "DCI-P3";
        break;
    case 12:
        primaries = "Display P3";
        break;
    default:
        primaries = Fill(Tr("primaries %1"), std::to_string(coded.primaries));
    }
    std::string transfer;
    switch (coded.transfer) {
    case ColourProfile::kTransferPq:
        transfer = "PQ";
        break;
    case ColourProfile::kTransferHlg:
        transfer = "HLG";
        break;
    case 8:
        transfer = Tr("linear");
        break;
    case 1:
    case 6:
    case 14:
    case 15:
        transfer = Tr("BT.709 transfer");
        break;
    case 2:
    case 13:
        transfer = Tr("sRGB transfer");
        break;
    default:
        transfer = Fill(Tr("transfer %1"), std::to_string(coded.transfer));
    }
    // TRANSLATORS: a colour space as a video names it: its primaries, then its transfer.
    return Fill(Tr("%1, %2"), primaries, transfer);
}

} // namespace

bool ColourConversion::Convert(RgbImage& pixels, const ColourProfile& from, Target to) {
    const bool toDisplay = to == Target::Display && !DisplayIsSrgb();
    if (pixels.IsEmpty() || (from.IsSrgb() && !toDisplay) ||
        from.GetKind() == ColourProfile::Kind::StandardCmyk)
        return false;
    const auto conversion = Find(from, false, toDisplay);
    if (conversion->shaper) {
        ApplyMatrixShaper(*conversion->shaper, pixels);
        return true;
    }
    if (!conversion->transform)
        return false;
    // Row by row, so a count past what lcms's 32 bits hold never arises.
    const std::size_t row = static_cast<std::size_t>(pixels.width) * 3;
    for (std::size_t y = 0; y < static_cast<std::size_t>(pixels.height); ++y)
        cmsDoTransform(conversion->transform.get(), pixels.pixels.data() + y * row,
                       pixels.pixels.data() + y * row, static_cast<cmsUInt32Number>(pixels.width));
    return true;
}

bool ColourConversion::DeepToSrgb(std::span<const std::uint16_t> samples, int bits, bool alpha,
                                  const ColourProfile& from, RgbImage& rgb) {
    if (bits <= 8 || bits > 16)
        return false;
    const int most = (1 << bits) - 1;
    const auto conversion = Find(from, false, false, most + 1);
    if (!conversion->shaper)
        return false;
    const MatrixShaper& shaper = *conversion->shaper;
    const std::uint8_t* encode = SrgbEncoding().data();
    const auto m = shaper.matrix;
    const std::size_t channels = alpha ? 4 : 3;
    const std::size_t count =
        static_cast<std::size_t>(rgb.width) * static_cast<std::size_t>(rgb.height);
    if (samples.size() < count * channels)
        return false;
    rgb.pixels.resize(count * 3);
    if (alpha)
        rgb.alpha.resize(count);
    const auto code = [&](std::uint16_t value) {
        return static_cast<std::size_t>(std::min<int>(value, most));
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t* in = samples.data() + i * channels;
        const float r = shaper.linear[0][code(in[0])];
        const float g = shaper.linear[1][code(in[1])];
        const float b = shaper.linear[2][code(in[2])];
        // Over black where there is alpha, as every decode holds it.
        const unsigned a =
            alpha ? static_cast<unsigned>((code(in[3]) * 255 + most / 2) / most) : 255;
        for (std::size_t c = 0; c < 3; ++c) {
            const int step = static_cast<int>(m[c][0] * r + m[c][1] * g + m[c][2] * b + 0.5f);
            const unsigned value = encode[std::clamp(step, 0, kEncodeSteps)];
            rgb.pixels[i * 3 + c] = static_cast<std::uint8_t>((value * a + 127) / 255);
        }
        if (alpha)
            rgb.alpha[i] = static_cast<std::uint8_t>(a);
    }
    return true;
}

void ColourConversion::CmykToSrgb(std::span<const std::uint8_t> cmyk, const ColourProfile& from,
                                  RgbImage& rgb) {
    const auto conversion = Find(from, true, false);
    if (!conversion->transform) {
        const auto standard = Find(ColourProfile::StandardCmyk(), true, false);
        if (from.GetKind() == ColourProfile::Kind::StandardCmyk || !standard->transform) {
            CmykByInk(cmyk, from.IsInvertedCmyk(), rgb);
            return;
        }
        ColourProfile inverted = ColourProfile::StandardCmyk();
        inverted.SetInvertedCmyk(from.IsInvertedCmyk());
        CmykToSrgb(cmyk, inverted, rgb);
        return;
    }
    const std::size_t width = static_cast<std::size_t>(rgb.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(rgb.height); ++y)
        cmsDoTransform(conversion->transform.get(), cmyk.data() + y * width * 4,
                       rgb.pixels.data() + y * width * 3, static_cast<cmsUInt32Number>(width));
}

void ColourConversion::SetDisplayProfile(const ColourProfile& display) {
    std::lock_guard lock(g_mutex);
    g_display = display;
    // A display profile lcms cannot read leaves the display taken as sRGB.
    const LcmsProfile opened = OpenProfile(display);
    if (!opened || cmsGetColorSpace(opened.get()) != cmsSigRgbData)
        g_display = ColourProfile::Srgb();
    g_displayKey = g_display.Key();
}

bool ColourConversion::DisplayIsSrgb() {
    std::lock_guard lock(g_mutex);
    return g_display.IsSrgb();
}

std::string ColourConversion::Describe(const ColourProfile& profile) {
    switch (profile.GetKind()) {
    case ColourProfile::Kind::Srgb:
        return "sRGB";
    case ColourProfile::Kind::Icc:
    case ColourProfile::Kind::StandardCmyk: {
        const LcmsProfile opened = OpenProfile(profile);
        const std::string name = opened ? ProfileDescription(opened.get()) : std::string();
        if (profile.GetKind() == ColourProfile::Kind::StandardCmyk)
            return Fill(Tr("%1 (standard CMYK)"), name.empty() ? std::string("CMYK") : name);
        return name.empty() ? std::string(opened ? Tr("Unnamed ICC profile")
                                                 : Tr("Unreadable ICC profile (shown as sRGB)"))
                            : name;
    }
    case ColourProfile::Kind::Chromaticities: {
        const ColourProfile::Chromaticities& c = profile.GetChromaticities();
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", 1.0 / c.fileGamma);
        return Fill(c.hasPrimaries ? Tr("Gamma %1 with the file's chromaticities") : Tr("Gamma %1"),
                    text);
    }
    case ColourProfile::Kind::Coded:
        return CodedName(profile.GetCoded());
    }
    return "sRGB";
}

const char* ColourConversion::StandardCmykPath() {
    return kStandardCmykPath;
}

bool ColourConversion::HasStandardCmyk() {
    return static_cast<bool>(OpenProfile(ColourProfile::StandardCmyk()));
}
