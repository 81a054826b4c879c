#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The kinds of picture file Vel reads, told apart by their first bytes, never by their names: a
// PNG named .jpg is no JPEG, and a GIF named .jpg is decoded and turned as a GIF. Decoding,
// thumbnails, lossless turns and velcat's listing all ask Sniff, so they never disagree about a
// file.
// Videos are one kind here; VideoContainers tells their containers apart.
enum class ImageFormat { Unknown, Jpeg, Gif, Png, WebP, Heif, Avif, Jxl, Raw, Video };

class ImageFormats {
public:
    // How many leading bytes Sniff needs at most: a transport stream's second packet.
    static constexpr std::size_t kSniffBytes = 200;
    static ImageFormat Sniff(std::span<const std::uint8_t> head);
    // The format of the file at the path from its first bytes; Unknown when it cannot be read.
    static ImageFormat SniffFile(const std::string& path);
    // The file's first kSniffBytes bytes (fewer when it is shorter); empty when it cannot be
    // read.
    static std::vector<std::uint8_t> ReadHead(const std::string& path);
    // Lower-case short names, as velcat prints them: "jpeg", "gif", "png", "webp", "heif",
    // "avif", "jxl", "raw", "video"; empty for Unknown.
    static const char* Name(ImageFormat format);
};
