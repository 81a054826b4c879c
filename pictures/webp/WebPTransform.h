#pragma once

#include "pictures/turns/TransformResult.h"
#include "pictures/turns/Transformation.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Turns and mirrors lossless WebP files exactly: the pixels (alpha and the colour under fully
// transparent ones included) are decoded, moved and compressed again without loss, and every
// other chunk (EXIF, XMP, colour profile, chunks libwebp does not know) is kept. The
// transformation acts on the picture as it is shown: it is composed with the EXIF orientation,
// which then reads 1, and a quarter turn swaps the EXIF pixel dimensions. A lossy WebP would
// have to be compressed again with loss and an animation frame by frame: both are refused, as
// is a damaged file.
class WebPTransform {
public:
    static TransformResult Transform(std::span<const std::uint8_t> webp,
                                     Transformation transformation);
    // Transforms the bytes read from the path and replaces the file with the result in one
    // step; nullopt on success, else the file is unchanged.
    static std::optional<TransformFailure> ApplyToFile(const std::string& path,
                                                       std::span<const std::uint8_t> webp,
                                                       Transformation transformation);
};
