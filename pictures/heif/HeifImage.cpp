/*
 * Measures a HEIF picture cheaply on construction and decodes it in full on request. The
 * constructor takes the size and orientation from HeifBoxes, without decoding pixels;
 * DecodeCovering then opens a fresh HeifReader on the kept bytes, tries the high dynamic range
 * path first and falls back to 8 bits. Both paths correct the stored size when the decoded one
 * differs.
 */
#include "pictures/heif/HeifImage.h"

#include "pictures/colour/ColourConversion.h"
#include "pictures/heif/HeifBoxes.h"
#include "pictures/heif/HeifReader.h"
#include "pictures/imaging/AlphaBlend.h"
#include "pictures/imaging/Orientation.h"

HeifImage::HeifImage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    const HeifReader reader(m_bytes);
    const auto boxes = reader.IsValid() ? HeifBoxes::Read(m_bytes) : std::nullopt;
    const auto size = boxes ? boxes->PrimarySize() : std::nullopt;
    // Without a size the geometry stays unset and both sides stay 0.
    if (!size)
        return;
    m_alpha = reader.HasAlpha();
    // The boxes give the size before the turn: 4032 x 3024 with a quarter turn is stored as 3024 x
    // 4032.
    const bool swap = Orientation::SwapsAxes(boxes->PrimaryOrientation(m_bytes));
    m_width = swap ? size->second : size->first;
    m_height = swap ? size->first : size->second;
    // libheif turns the pixels itself.
    SetGeometry(m_width, m_height, 1);
}

// `decode` comes from the caller with its pixel reservation already made. It is changed and moved
// from only once nothing can fail any more, so after nullopt DecodeCovering can go on using it.
std::optional<DecodedImage::Decode> HeifImage::DecodeHighDynamicRange(const HeifReader& reader,
                                                                      Decode& decode) {
    if (!GetColourProfile().IsHighDynamicRange())
        return std::nullopt;
    const auto deep = reader.DecodeDeep(m_alpha);
    if (!deep || std::int64_t{deep->width} * deep->height > GetPixelBudget())
        return std::nullopt;
    RgbImage pixels;
    pixels.width = deep->width;
    pixels.height = deep->height;
    if (!ColourConversion::DeepToSrgb(deep->samples, deep->bits, m_alpha, GetColourProfile(),
                                      pixels))
        return std::nullopt;
    if (pixels.width != m_width || pixels.height != m_height) {
        m_width = pixels.width;
        m_height = pixels.height;
        SetGeometry(m_width, m_height, 1);
    }
    decode.largest = true;
    decode.srgb = true;
    decode.pixels = std::move(pixels);
    return std::move(decode);
}

std::optional<DecodedImage::Decode> HeifImage::DecodeCovering(int, int) {
    // The product is taken in 64 bits, as two int sides can overflow an int.
    if (std::int64_t{m_width} * m_height > GetPixelBudget())
        return std::nullopt;
    Decode decode;
    if (!ReservePixels(decode, std::int64_t{m_width} * m_height)) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    CountDecode();
    const HeifReader reader(m_bytes);
    if (auto deep = DecodeHighDynamicRange(reader, decode))
        return deep;
    auto pixels = reader.Decode(m_alpha);
    // A clean aperture (clap) crops the picture: the decode has the last word on its size.
    if (!pixels || std::int64_t{pixels->width} * pixels->height > GetPixelBudget())
        return std::nullopt;
    if (pixels->width != m_width || pixels->height != m_height) {
        m_width = pixels->width;
        m_height = pixels->height;
        SetGeometry(m_width, m_height, 1);
    }
    decode.largest = true;
    if (m_alpha) {
        AlphaBlend::OverBlackInPlace(pixels->rows, m_width, m_height, decode.pixels);
    } else {
        decode.pixels.width = m_width;
        decode.pixels.height = m_height;
        decode.pixels.pixels = std::move(pixels->rows);
    }
    return decode;
}
