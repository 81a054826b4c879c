#pragma once

#include "pictures/turns/TransformResult.h"
#include "pictures/turns/Transformation.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Turns and mirrors GIF files without loss: the logical screen keeps its size (its sides swapped
// by a quarter turn), and every frame's palette-index raster is rearranged and its position mapped
// within the screen, as a decoder that clips frames to the screen shows them: the part of a frame
// outside the screen, which no such decoder shows, is left out, and a frame wholly outside stays a
// one-pixel frame outside. Palettes (or their absence), transparency, delays, disposal, the loop
// count and every other extension block are copied as they are, and interlaced frames stay
// interlaced. Only one frame is decoded at a time. A file that cannot come out showing exactly
// what it showed is refused. The result is a GIF file again.
class GifTransform {
public:
    // A turn still under way after this long (a large animation's) says how far it has come
    // through ShowProgress, naming `name`, once a frame, and that it is done.
    static constexpr std::chrono::milliseconds kProgressAfter{1000};

    static TransformResult Transform(std::span<const std::uint8_t> gif,
                                     Transformation transformation, const std::string& name = {},
                                     std::chrono::milliseconds progressAfter = kProgressAfter);
    // Transforms the bytes read from the path and replaces the file with the result in one
    // step; nullopt on success, else the file is unchanged.
    static std::optional<TransformFailure> ApplyToFile(const std::string& path,
                                                       std::span<const std::uint8_t> gif,
                                                       Transformation transformation);
};
