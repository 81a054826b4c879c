#pragma once

#include "pictures/turns/TransformResult.h"
#include "pictures/turns/Transformation.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Turns and mirrors HEIF and AVIF files without compressing them again, by rewriting the
// rotation and mirror properties (irot, imir) their primary picture already carries: only those
// bytes change, the boxes keep their sizes and nothing else moves. The transformation acts on the
// picture as shown. An embedded picture (a thumbnail) that carries the same orientation gets the
// same new one. A file without such properties, or whose properties cannot record the turn (a
// rotation alone cannot record a mirror; a mirror always stays one), would have to be compressed
// again: it is refused, as is a damaged file. The EXIF orientation inside such a file only
// describes the properties, as the format says, and is left as it is.
class HeifTransform {
public:
    // `kind` names the format in messages: "HEIF" or "AVIF".
    static TransformResult Transform(std::span<const std::uint8_t> heif,
                                     Transformation transformation, const std::string& kind);
    // Transforms the bytes read from the path and replaces the file with the result in one
    // step; nullopt on success, else the file is unchanged.
    static std::optional<TransformFailure> ApplyToFile(const std::string& path,
                                                       std::span<const std::uint8_t> heif,
                                                       Transformation transformation,
                                                       const std::string& kind);
};
