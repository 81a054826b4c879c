#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Thumbnails hold sRGB and carry no profile. Those Vel made before it converted colours hold
// the picture's own numbers, wrong for a picture with a profile of its own. A thumbnail made
// since carries a short JPEG comment ("Vel: sRGB") right after its JFIF header, within its first
// 64 bytes: a thumbnail without it is of the old kind, made again when its picture has a profile
// and only given the comment (its time kept) when the picture is sRGB.
class ThumbnailColourMark {
public:
    // The JPEG bytes with the comment put in after the JFIF header (or the start of the file).
    static std::vector<std::uint8_t> Add(std::span<const std::uint8_t> jpeg);
    static bool IsMarked(std::span<const std::uint8_t> jpeg);
    // Reads only the start of the file; false when it cannot be read.
    static bool IsFileMarked(const std::string& path);
    // Puts the comment into the file through a temporary file, keeping its modification time;
    // 0 or the errno of the step that failed.
    static int MarkFile(const std::string& path);
};
