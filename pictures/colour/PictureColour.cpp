/*
 * Finds out from a picture file's bytes what its colour numbers mean. Read picks a reader by
 * format; each reader takes the most explicit statement the file makes, an ICC profile or coded
 * values, and passes it to a ColourProfile factory. Whatever cannot be read or says nothing ends
 * as sRGB, except a four-component JPEG, which falls back to the standard CMYK profile. No failure
 * is reported to the caller.
 */
#include "pictures/colour/PictureColour.h"

#include "pictures/heif/HeifReader.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/jxl/JxlReader.h"
#include "pictures/png/PngReader.h"
#include "pictures/webp/WebPMuxer.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// The closing zero belongs to the identifier: its size, 12, is also the offset of the part number
// in the segment.
constexpr std::array<std::uint8_t, 12> kIccIdentifier = {'I', 'C', 'C', '_', 'P', 'R',
                                                         'O', 'F', 'I', 'L', 'E', 0};
constexpr std::array<std::uint8_t, 5> kAdobeIdentifier = {'A', 'd', 'o', 'b', 'e'};

ColourProfile ReadPng(std::span<const std::uint8_t> bytes) {
    PngReader reader(bytes);
    // The info has to be read before the png_get calls below have anything to return.
    if (!reader.ReadInfo())
        return ColourProfile::Srgb();
    png_structp png = reader.Png();
    png_infop info = reader.Info();
    // iCCP comes first, then sRGB, then gAMA with cHRM, as the PNG standard orders them.
    png_charp name = nullptr;
    int compression = 0;
    png_bytep data = nullptr;
    png_uint_32 length = 0;
    // The data belongs to libpng's info structure, so it is copied before the reader goes out of
    // scope.
    if (png_get_iCCP(png, info, &name, &compression, &data, &length) != 0 && data && length > 0)
        return ColourProfile::FromIcc(std::vector<std::uint8_t>(data, data + length));
    int intent = 0;
    if (png_get_sRGB(png, info, &intent) != 0)
        return ColourProfile::Srgb();
    ColourProfile::Chromaticities values;
    // Primaries without a gamma are not used: the picture is then sRGB.
    if (png_get_gAMA(png, info, &values.fileGamma) == 0)
        return ColourProfile::Srgb();
    // When there is no cHRM the arrays keep sRGB's values and the flag tells FromChromaticities
    // not to look at them.
    values.hasPrimaries =
        png_get_cHRM(png, info, &values.white[0], &values.white[1], &values.red[0], &values.red[1],
                     &values.green[0], &values.green[1], &values.blue[0], &values.blue[1]) != 0;
    return ColourProfile::FromChromaticities(values);
}

ColourProfile ReadWebP(std::span<const std::uint8_t> bytes) {
    const WebPMuxer mux(bytes);
    const auto icc = mux.Chunk("ICCP");
    // An empty chunk makes an empty vector, which FromIcc turns into sRGB.
    return ColourProfile::FromIcc(std::vector<std::uint8_t>(icc.begin(), icc.end()));
}

ColourProfile ReadHeif(std::span<const std::uint8_t> bytes) {
    const HeifReader reader(bytes);
    // An ICC profile wins over the coded description when the file has both.
    if (auto icc = reader.IccProfile(); !icc.empty())
        return ColourProfile::FromIcc(std::move(icc));
    if (const auto coded = reader.Coded())
        return ColourProfile::FromCoded({coded->primaries, coded->transfer});
    return ColourProfile::Srgb();
}

// Primaries libjxl names that H.273 numbers too: sRGB's, BT.2100's and P3 (DCI white or D65).
std::optional<int> CodedPrimaries(const JxlColorEncoding& encoding) {
    // An H.273 number fixes the white point along with the primaries, so a known set with another
    // white has no number, and the caller goes on to the ICC profile.
    const bool d65 = encoding.white_point == JXL_WHITE_POINT_D65;
    switch (encoding.primaries) {
    case JXL_PRIMARIES_SRGB:
        return d65 ? std::optional<int>(1) : std::nullopt;
    case JXL_PRIMARIES_2100:
        return d65 ? std::optional<int>(9) : std::nullopt;
    case JXL_PRIMARIES_P3:
        if (d65)
            return 12;
        return encoding.white_point == JXL_WHITE_POINT_DCI ? std::optional<int>(11) : std::nullopt;
    default:
        return std::nullopt;
    }
}

ColourProfile ReadJxl(std::span<const std::uint8_t> bytes) {
    JxlReader reader(bytes);
    auto colour = reader.ReadColour();
    if (!colour)
        return ColourProfile::Srgb();
    // XYB and unknown colour spaces cannot be told by primaries and transfer, so they go by the
    // ICC profile below.
    if (colour->encoding && colour->encoding->color_space != JXL_COLOR_SPACE_XYB &&
        colour->encoding->color_space != JXL_COLOR_SPACE_UNKNOWN) {
        const JxlColorEncoding& encoding = *colour->encoding;
        // For the transfers accepted below libjxl uses H.273's own numbers (sRGB 13, PQ 16, HLG
        // 18), so the cast is all the translation needed. A plain gamma has no such number and is
        // left to the ICC profile.
        const int transfer = static_cast<int>(encoding.transfer_function);
        const bool named =
            transfer == JXL_TRANSFER_FUNCTION_SRGB || transfer == JXL_TRANSFER_FUNCTION_709 ||
            transfer == JXL_TRANSFER_FUNCTION_LINEAR || transfer == JXL_TRANSFER_FUNCTION_PQ ||
            transfer == JXL_TRANSFER_FUNCTION_HLG;
        // A grey picture's primaries say nothing; its transfer is all that counts.
        const auto primaries = encoding.color_space == JXL_COLOR_SPACE_GRAY
                                   ? std::optional<int>(1)
                                   : CodedPrimaries(encoding);
        // Both halves must be known; sRGB primaries with transfer 13 become plain sRGB inside
        // FromCoded.
        if (named && primaries)
            return ColourProfile::FromCoded({*primaries, transfer});
    }
    return ColourProfile::FromIcc(std::move(colour->icc));
}

} // namespace

// Gathers the ICC parts and the Adobe marker in one pass over the segments, then decides with the
// frame's component count.
ColourProfile PictureColour::ReadJpeg(std::span<const std::uint8_t> jpeg) {
    const auto segments = JpegMarkers::Scan(jpeg);
    if (!segments)
        return ColourProfile::Srgb();
    // Each ICC segment holds its number and the count after the identifier; the profile is
    // their data in number order, whatever order they lie in. A profile with a part missing or
    // given twice is broken, and not used.
    std::map<int, std::span<const std::uint8_t>> parts;
    int count = 0;
    bool broken = false;
    bool adobe = false;
    for (const auto& segment : *segments) {
        // 0xEE is APP14, where Adobe's marker lies; 0xE2 below is APP2, which carries ICC parts
        // among other things.
        if (segment.marker == 0xEE &&
            JpegMarkers::PayloadStartsWith(jpeg, segment, kAdobeIdentifier))
            adobe = true;
        if (segment.marker != 0xE2 ||
            !JpegMarkers::PayloadStartsWith(jpeg, segment, kIccIdentifier))
            continue;
        const std::size_t header = segment.payload + kIccIdentifier.size();
        // The number and the count take two bytes. With a payload at 20 they lie at 32 and 33, and
        // the data starts at 34.
        if (header + 2 > segment.end) {
            broken = true;
            continue;
        }
        const int number = jpeg[header];
        const int total = jpeg[header + 1];
        // A count of 0 means no part has been seen yet; after that every part must state the same
        // total.
        if (number < 1 || total < 1 || number > total || (count != 0 && total != count) ||
            parts.count(number) != 0)
            broken = true;
        // Stored even for a bad part, which does no harm: broken is never cleared, and it rules
        // out the assembly below.
        count = total;
        parts[number] = jpeg.subspan(header + 2, segment.end - header - 2);
    }
    const auto frame = JpegMarkers::ReadFrame(jpeg);
    const bool cmyk = frame && frame->components.size() == 4;
    std::vector<std::uint8_t> icc;
    // The numbers are distinct and lie within 1 to count, so an equal size proves none is missing:
    // parts 1 and 3 of 3 give a size of 2 and are dropped. The map yields them in number order.
    if (!broken && count > 0 && parts.size() == static_cast<std::size_t>(count)) {
        for (const auto& [number, data] : parts)
            icc.insert(icc.end(), data.begin(), data.end());
    }
    // A CMYK picture whose own profile is absent or broken lands here with no bytes; any other
    // picture without bytes becomes sRGB through FromIcc.
    ColourProfile profile = icc.empty() && cmyk ? ColourProfile::StandardCmyk()
                                                : ColourProfile::FromIcc(std::move(icc));
    // The marker counts only with four components, as three-component files may carry it too. The
    // flag is set whether the profile is the file's own or the standard one.
    profile.SetInvertedCmyk(cmyk && adobe);
    return profile;
}

ColourProfile PictureColour::Read(std::span<const std::uint8_t> bytes, ImageFormat format) {
    switch (format) {
    case ImageFormat::Jpeg:
        return ReadJpeg(bytes);
    case ImageFormat::Png:
        return ReadPng(bytes);
    case ImageFormat::WebP:
        return ReadWebP(bytes);
    // Both formats go through the same HEIF reader.
    case ImageFormat::Heif:
    case ImageFormat::Avif:
        return ReadHeif(bytes);
    case ImageFormat::Jxl:
        return ReadJxl(bytes);
    case ImageFormat::Gif:
    // A RAW's colours are its preview's, which RawImage reads as a JPEG's.
    case ImageFormat::Raw:
    // A video's frames are taken as sRGB, as players show them.
    case ImageFormat::Video:
    case ImageFormat::Unknown:
        break;
    }
    return ColourProfile::Srgb();
}
