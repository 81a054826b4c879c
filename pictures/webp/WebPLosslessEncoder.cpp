/*
 * Encodes packed RGBA pixels as a lossless WebP in memory; the constructor prepares the picture
 * and the writer, Encode fills them, and the destructor frees both even after a failure.
 */
#include "pictures/webp/WebPLosslessEncoder.h"

WebPLosslessEncoder::WebPLosslessEncoder() {
    WebPMemoryWriterInit(&m_writer);
    m_ready = WebPPictureInit(&m_picture) != 0;
}

WebPLosslessEncoder::~WebPLosslessEncoder() {
    WebPPictureFree(&m_picture);
    WebPMemoryWriterClear(&m_writer);
}

std::optional<std::vector<std::uint8_t>>
WebPLosslessEncoder::Encode(std::span<const std::uint8_t> rgba, int width, int height) {
    WebPConfig config;
    if (!m_ready || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 ||
        !WebPConfigInit(&config))
        return std::nullopt;
    // Level 6 of 9: cwebp's own default effort for lossless files.
    if (!WebPConfigLosslessPreset(&config, 6))
        return std::nullopt;
    // Keeps the colours under fully transparent pixels, which libwebp may otherwise alter to
    // compress better.
    config.exact = 1;
    m_picture.use_argb = 1;
    m_picture.width = width;
    m_picture.height = height;
    m_picture.writer = WebPMemoryWrite;
    m_picture.custom_ptr = &m_writer;
    if (!WebPPictureImportRGBA(&m_picture, rgba.data(), width * 4) ||
        !WebPEncode(&config, &m_picture))
        return std::nullopt;
    // Copied out, because the writer's memory is freed with the encoder.
    return std::vector<std::uint8_t>(m_writer.mem, m_writer.mem + m_writer.size);
}
