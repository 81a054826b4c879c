#pragma once

#include <cstdint>
#include <span>

// The kinds of picture file Vel reads, told apart by their first bytes, never by their names: a
// PNG named .jpg is no JPEG, and a GIF named .jpg is decoded and turned as a GIF. Decoding,
// thumbnails and lossless turns all ask Sniff, so they never disagree about a file.
enum class ImageFormat { Unknown, Jpeg, Gif };

class ImageFormats {
public:
    // How many leading bytes Sniff needs at most.
    static constexpr std::size_t kSniffBytes = 6;
    static ImageFormat Sniff(std::span<const std::uint8_t> head);
};
