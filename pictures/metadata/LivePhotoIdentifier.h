#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The content identifier an iPhone gives both halves of a Live Photo, so a still and a video of
// one base name are known to be one moment: the video keeps it as the QuickTime metadata key
// com.apple.quicktime.content.identifier, the still (JPEG or HEIC) in its EXIF block, as tag
// 0x0011 of Apple's maker note. Either is nullopt when the file has none.
class LivePhotoIdentifier {
public:
    // The maker note's size Vel reads at most: Apple's are a few kilobytes.
    static constexpr std::size_t kMaxMakerNote = 1 << 20;

    static std::optional<std::string> OfStill(const std::string& path);
    static std::optional<std::string> OfVideo(const std::string& path);
    // From an EXIF TIFF block (with or without its "Exif\0\0" header).
    static std::optional<std::string> OfExif(std::span<const std::uint8_t> exif);
};
