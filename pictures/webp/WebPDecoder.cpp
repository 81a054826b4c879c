/*
 * Decodes a still WebP at the size asked for and keeps the finished rows when the data ends early.
 * Decode lends the result's vector to libwebp as its output, hands over all the bytes at once and
 * then asks how many rows are done.
 */
#include "pictures/webp/WebPDecoder.h"

#include <algorithm>

std::optional<WebPBitstreamFeatures> WebPDecoder::Features(std::span<const std::uint8_t> bytes) {
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK ||
        features.width <= 0 || features.height <= 0)
        return std::nullopt;
    return features;
}

WebPDecoder::~WebPDecoder() {
    if (m_decoder)
        WebPIDelete(m_decoder);
}

std::optional<WebPDecoder::Result> WebPDecoder::Decode(std::span<const std::uint8_t> bytes,
                                                       int width, int height, bool alpha) {
    // An object decodes once: a second call would lose the first decoder, which only the
    // destructor deletes.
    if (m_decoder || width <= 0 || height <= 0)
        return std::nullopt;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return std::nullopt;
    const int channels = alpha ? 4 : 3;
    Result result;
    // Zeros leave the rows that are never reached black, or transparent with alpha.
    result.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(channels),
                         0);
    config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
    config.output.is_external_memory = 1;
    // libwebp writes straight into the vector, which must not be resized from here on.
    config.output.u.RGBA.rgba = result.pixels.data();
    config.output.u.RGBA.stride = width * channels;
    config.output.u.RGBA.size = result.pixels.size();
    const auto features = Features(bytes);
    if (!features)
        return std::nullopt;
    if (width != features->width || height != features->height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = width;
        config.options.scaled_height = height;
    }
    m_decoder = WebPIDecode(nullptr, 0, &config);
    if (!m_decoder)
        return std::nullopt;
    const VP8StatusCode status = WebPIUpdate(m_decoder, bytes.data(), bytes.size());
    int lastRow = 0;
    int decodedWidth = 0;
    int decodedHeight = 0;
    int stride = 0;
    // Rows are handed over as they are finished, also when the data ran out (SUSPENDED) or broke.
    const std::uint8_t* rows =
        WebPIDecGetRGB(m_decoder, &lastRow, &decodedWidth, &decodedHeight, &stride);
    if (!rows || decodedWidth != width || decodedHeight != height || lastRow <= 0)
        return std::nullopt;
    result.rows = std::min(lastRow, height);
    // With 300 of 400 rows done and the status SUSPENDED, rows is 300 and complete is false.
    result.complete = status == VP8_STATUS_OK && result.rows == height;
    return result;
}
