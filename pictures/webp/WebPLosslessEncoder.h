#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <webp/encode.h>

// Compresses R, G, B, A pixels into a still lossless WebP file through libwebp, exactly: the
// colour under fully transparent pixels is kept too, so that a picture turned and turned back
// is the same picture to the byte of every pixel. One encode per object; the picture and the
// output are freed with it.
class WebPLosslessEncoder {
public:
    WebPLosslessEncoder();
    ~WebPLosslessEncoder();
    WebPLosslessEncoder(const WebPLosslessEncoder&) = delete;
    WebPLosslessEncoder& operator=(const WebPLosslessEncoder&) = delete;

    std::optional<std::vector<std::uint8_t>> Encode(std::span<const std::uint8_t> rgba, int width,
                                                    int height);

private:
    WebPPicture m_picture{};
    WebPMemoryWriter m_writer{};
    bool m_ready = false;
};
