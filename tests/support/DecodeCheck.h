#pragma once

#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace decodecheck {

// The pixels of a JPEG file that decodes whole: nullopt for a file that is cut short, broken, or
// that the decoder only reads with a warning.
std::optional<RgbImage> DecodeJpegWhole(const std::vector<std::uint8_t>& bytes);

} // namespace decodecheck
