#pragma once

#include <cstdint>
#include <span>

// The short video a phone keeps inside a still (a Motion Photo): Google's layout names it in the
// picture's XMP (GCamera:MotionPhoto with the Container directory's MotionPhoto item and its
// length, or the older GCamera:MicroVideo with its offset from the end), Samsung's puts it after
// a "MotionPhoto_Data" mark in the file's trailer. Either way the video is an MP4 at the end of
// the file, found without writing it out.
class MotionPhoto {
public:
    enum class Kind {
        None,    // a still
        Video,   // the video lies at [offset, offset + length)
        Damaged, // the file says it holds a video, but no MP4 starts where it says
    };
    struct Found {
        Kind kind = Kind::None;
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    // From the whole file's bytes (JPEG or HEIF).
    static Found Find(std::span<const std::uint8_t> file);
};
