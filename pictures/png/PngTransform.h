#pragma once

#include "pictures/turns/TransformResult.h"
#include "pictures/turns/Transformation.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Turns and mirrors PNG files exactly. The samples are decoded at their own depth (palette
// indices stay indices, 16-bit samples stay 16-bit), moved, and compressed again without loss in
// the same colour type, bit depth and interlacing. The transformation acts on the picture as it
// is shown: it is composed with the orientation of the eXIf chunk, which then reads 1. Every
// other chunk is copied as it is, in its place, except that a quarter turn swaps the two axes of
// pHYs and the EXIF pixel dimensions. An animated PNG, and a file with a chunk Vel does not know
// that may depend on where the pixels lie, are refused, as is a damaged one.
class PngTransform {
public:
    static TransformResult Transform(std::span<const std::uint8_t> png,
                                     Transformation transformation);
    // Transforms the bytes read from the path and replaces the file with the result in one
    // step; nullopt on success, else the file is unchanged.
    static std::optional<TransformFailure> ApplyToFile(const std::string& path,
                                                       std::span<const std::uint8_t> png,
                                                       Transformation transformation);
};
