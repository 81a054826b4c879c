#pragma once

#include "pictures/TransformResult.h"
#include "pictures/Transformation.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Turns and mirrors GIF files without loss: every frame's palette-index raster is rearranged and
// its position mapped within the logical screen, which turns with it. Palettes, transparency,
// delays, disposal, the loop count and every other extension block are copied as they are, and
// interlaced frames stay interlaced. The result is a GIF file again.
class GifTransform {
public:
    static TransformResult Transform(std::span<const std::uint8_t> gif,
                                     Transformation transformation);
    // Transforms the bytes read from the path and replaces the file with the result in one
    // step; nullopt on success, else the file is unchanged.
    static std::optional<TransformFailure> ApplyToFile(const std::string& path,
                                                       std::span<const std::uint8_t> gif,
                                                       Transformation transformation);
};
