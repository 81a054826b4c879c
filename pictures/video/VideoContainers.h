#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The containers of the videos Vel lists, told apart by their first bytes as pictures are
// (ImageFormats::Sniff names them all ImageFormat::Video): a phone's MP4 named .mov is an MP4.
enum class VideoContainer { Mp4, Mov, ThreeGp, Matroska, WebM, Avi, MpegTs };

class VideoContainers {
public:
    // The container whose start the bytes are; nullopt for anything else. An ISO file whose
    // brands name a HEIF or AVIF picture is left to ImageFormats.
    static std::optional<VideoContainer> Sniff(std::span<const std::uint8_t> head);
    // Lower-case short names, as velcat prints them: "mp4", "mov", "3gp", "mkv", "webm", "avi",
    // "mts".
    static const char* Name(VideoContainer container);
};
