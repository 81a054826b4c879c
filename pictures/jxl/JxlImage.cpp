/*
 * Keeps the compressed file in memory and decodes its first frame when asked, with a fresh
 * JxlReader each time. The constructor reads only the header and records the stored size, on which
 * the later budget check, memory reservation and header comparison rest. A high dynamic range
 * picture goes through 16-bit samples to sRGB, any other through 8-bit samples.
 */
#include "pictures/jxl/JxlImage.h"

#include "pictures/colour/ColourConversion.h"
#include "pictures/imaging/AlphaBlend.h"
#include "pictures/jxl/JxlReader.h"

// When the header cannot be read, the stored size stays 0 x 0 and SetGeometry is not called.
JxlImage::JxlImage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    JxlReader reader(m_bytes);
    const auto header = reader.ReadHeader();
    if (!header)
        return;
    m_storedWidth = header->width;
    m_storedHeight = header->height;
    m_alpha = header->alpha;
    SetGeometry(m_storedWidth, m_storedHeight, header->orientation);
}

std::optional<DecodedImage::Decode> JxlImage::DecodeCovering(int, int) {
    // The product is taken in 64 bits: 50000 x 50000 is 2,500,000,000, more than a 32-bit int
    // holds.
    if (std::int64_t{m_storedWidth} * m_storedHeight > GetPixelBudget())
        return std::nullopt;
    Decode decode;
    if (!ReservePixels(decode, std::int64_t{m_storedWidth} * m_storedHeight)) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    CountDecode();
    JxlReader reader(m_bytes);
    // Needed even though the size is known: the reader decodes a frame only after its own
    // ReadHeader has succeeded.
    const auto header = reader.ReadHeader();
    if (!header || header->width != m_storedWidth || header->height != m_storedHeight)
        return std::nullopt;
    // PQ and HLG are tone-mapped from 16 bits, where their highlights do not band.
    if (GetColourProfile().IsHighDynamicRange()) {
        auto deep = reader.DecodeFirstFrameDeep(m_alpha);
        if (!deep)
            return std::nullopt;
        decode.pixels.width = m_storedWidth;
        decode.pixels.height = m_storedHeight;
        if (ColourConversion::DeepToSrgb(deep->rows, 16, m_alpha, GetColourProfile(),
                                         decode.pixels)) {
            decode.largest = true;
            decode.cutShort = !deep->complete;
            decode.srgb = true;
            return decode;
        }
        return std::nullopt;
    }
    auto pixels = reader.DecodeFirstFrame(m_alpha);
    if (!pixels)
        return std::nullopt;
    decode.largest = true;
    decode.cutShort = !pixels->complete;
    if (m_alpha) {
        AlphaBlend::OverBlackInPlace(pixels->rows, m_storedWidth, m_storedHeight, decode.pixels);
    } else {
        decode.pixels.width = m_storedWidth;
        decode.pixels.height = m_storedHeight;
        decode.pixels.pixels = std::move(pixels->rows);
    }
    return decode;
}
