#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include <webp/mux.h>

// The chunks of a WebP file through libwebpmux: its metadata (EXIF, XMP, colour profile and the
// chunks libwebp does not know) read and set, its image replaced, the file assembled again with
// the VP8X header made to fit. The bytes it is made from must outlive it.
class WebPMuxer {
public:
    explicit WebPMuxer(std::span<const std::uint8_t> bytes);
    ~WebPMuxer();
    WebPMuxer(const WebPMuxer&) = delete;
    WebPMuxer& operator=(const WebPMuxer&) = delete;

    bool IsValid() const { return m_mux != nullptr; }
    // The data of the chunk ("EXIF", "XMP ", "ICCP"); empty when there is none.
    std::span<const std::uint8_t> Chunk(const char fourcc[4]) const;
    // Replaces the chunk's data with a copy of these bytes.
    bool SetChunk(const char fourcc[4], std::span<const std::uint8_t> data);
    // Replaces the picture with a copy of a still WebP file's image, of that size: the canvas
    // of the VP8X header, which would hold the old size, takes the new one.
    bool SetImage(std::span<const std::uint8_t> webp, int width, int height);
    std::optional<std::vector<std::uint8_t>> Assemble();

private:
    WebPMux* m_mux = nullptr;
};
