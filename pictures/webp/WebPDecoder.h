#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <webp/decode.h>

// One decode of a still WebP picture through libwebp's incremental decoder, into rows of our own
// memory: a file cut short gives the rows it holds rather than nothing. The decoder is deleted
// with the object.
class WebPDecoder {
public:
    // What the file's header says; nullopt when it is no WebP file libwebp reads.
    static std::optional<WebPBitstreamFeatures> Features(std::span<const std::uint8_t> bytes);

    WebPDecoder() = default;
    ~WebPDecoder();
    WebPDecoder(const WebPDecoder&) = delete;
    WebPDecoder& operator=(const WebPDecoder&) = delete;

    struct Result {
        std::vector<std::uint8_t> pixels; // R, G, B (and A when asked), no padding
        int rows = 0;                     // how many rows, from the top, hold the picture
        bool complete = false;
    };
    // Decodes the picture scaled to width x height (its own size: no scaling), with alpha or
    // without; nullopt when nothing of it could be decoded.
    std::optional<Result> Decode(std::span<const std::uint8_t> bytes, int width, int height,
                                 bool alpha);

private:
    WebPIDecoder* m_decoder = nullptr;
};
