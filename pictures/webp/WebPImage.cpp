/*
 * Turns a WebP file held in memory into RGB at a size that suits the request and the pixel budget.
 * The constructor reads the header and the EXIF orientation; DecodeCovering then sends animations
 * to DecodeFirstFrame and stills to DecodeStill. Both check the budget, reserve the pixels and
 * only then decode, so that a refused picture costs no decoding.
 */
#include "pictures/webp/WebPImage.h"

#include "pictures/imaging/AlphaBlend.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/webp/WebPAnimation.h"
#include "pictures/webp/WebPDecoder.h"
#include "pictures/webp/WebPMuxer.h"

#include <algorithm>
#include <cmath>

namespace {

// Widened before multiplying, so that large sides do not overflow an int.
std::int64_t Pixels(int width, int height) {
    return std::int64_t{width} * height;
}

// Keeps pixels in the order of their rows: RGBA to RGB over black, or RGB as it is.
RgbImage ToRgb(std::vector<std::uint8_t> pixels, int width, int height, bool alpha) {
    RgbImage rgb;
    if (alpha) {
        AlphaBlend::OverBlackInPlace(pixels, width, height, rgb);
        return rgb;
    }
    rgb.width = width;
    rgb.height = height;
    rgb.pixels = std::move(pixels);
    return rgb;
}

} // namespace

WebPImage::WebPImage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    const auto features = WebPDecoder::Features(m_bytes);
    // An unreadable header leaves the stored size at 0 and the geometry unset.
    if (!features)
        return;
    m_storedWidth = features->width;
    m_storedHeight = features->height;
    m_animated = features->has_animation != 0;
    m_alpha = features->has_alpha != 0;
    // 1 lossy, 2 lossless, 0 mixed (an animation's frames).
    m_lossy = features->format == 1;
    const WebPMuxer mux(m_bytes);
    SetGeometry(m_storedWidth, m_storedHeight, ExifOrientation::ReadExif(mux.Chunk("EXIF")));
}

std::optional<DecodedImage::Decode> WebPImage::DecodeCovering(int minWidth, int minHeight) {
    return m_animated ? DecodeFirstFrame() : DecodeStill(minWidth, minHeight);
}

std::optional<DecodedImage::Decode> WebPImage::DecodeStill(int minWidth, int minHeight) {
    const std::int64_t budget = GetPixelBudget();
    // The lossless decoder holds the whole picture whatever size it writes.
    if (!m_lossy && Pixels(m_storedWidth, m_storedHeight) > budget)
        return std::nullopt;
    int width = m_storedWidth;
    int height = m_storedHeight;
    if (m_lossy) {
        // The smallest size of the picture's shape that covers the request, within the budget.
        double factor = std::max(static_cast<double>(minWidth) / m_storedWidth,
                                 static_cast<double>(minHeight) / m_storedHeight);
        factor = std::min(factor, 1.0);
        if (Pixels(m_storedWidth, m_storedHeight) * factor * factor > static_cast<double>(budget))
            factor = std::sqrt(static_cast<double>(budget) /
                               static_cast<double>(Pixels(m_storedWidth, m_storedHeight)));
        width = std::clamp(static_cast<int>(std::ceil(m_storedWidth * factor)), 1, m_storedWidth);
        height =
            std::clamp(static_cast<int>(std::ceil(m_storedHeight * factor)), 1, m_storedHeight);
        // Rounding both sides up can pass the budget by a little; the width shrinks a pixel at a
        // time and the height follows the stored shape.
        while (Pixels(width, height) > budget && width > 1 && height > 1) {
            width = std::max(1, width - 1);
            height = std::max(1, static_cast<int>(std::ceil(static_cast<double>(m_storedHeight) *
                                                            width / m_storedWidth)));
        }
        // The loop also stops when a side reaches 1, perhaps still over the budget.
        if (Pixels(width, height) > budget)
            return std::nullopt;
    }
    Decode decode;
    // The lossless decoder's own picture, and the one it writes, both count.
    if (!ReservePixels(decode,
                       m_lossy ? Pixels(width, height) : Pixels(m_storedWidth, m_storedHeight))) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    CountDecode();
    WebPDecoder decoder;
    auto result = decoder.Decode(m_bytes, width, height, m_alpha);
    if (!result)
        return std::nullopt;
    // No larger decode is to be had at full width, or when one more pixel each way would break the
    // budget.
    decode.largest = width == m_storedWidth || Pixels(width + 1, height + 1) > budget;
    decode.cutShort = !result->complete;
    decode.pixels = ToRgb(std::move(result->pixels), width, height, m_alpha);
    return decode;
}

std::optional<DecodedImage::Decode> WebPImage::DecodeFirstFrame() {
    if (Pixels(m_storedWidth, m_storedHeight) > GetPixelBudget())
        return std::nullopt;
    Decode decode;
    if (!ReservePixels(decode, Pixels(m_storedWidth, m_storedHeight))) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    CountDecode();
    WebPAnimation animation(m_bytes);
    // The copy below takes its length from the stored size, so a different canvas could be read
    // past its end.
    if (!animation.IsValid() || animation.CanvasWidth() != m_storedWidth ||
        animation.CanvasHeight() != m_storedHeight)
        return std::nullopt;
    const std::uint8_t* frame = animation.NextFrame();
    if (!frame)
        return std::nullopt;
    const std::size_t size = static_cast<std::size_t>(Pixels(m_storedWidth, m_storedHeight)) * 4;
    decode.largest = true;
    // The frame belongs to the animation, which is gone after this function, so it is copied. The
    // canvas is RGBA even for a picture without alpha.
    decode.pixels =
        ToRgb(std::vector<std::uint8_t>(frame, frame + size), m_storedWidth, m_storedHeight, true);
    return decode;
}
