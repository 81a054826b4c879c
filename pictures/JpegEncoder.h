#pragma once

#include "pictures/RgbImage.h"

#include <cstdint>
#include <vector>

class JpegEncoder {
public:
    // JPEG file bytes at the given quality (1 to 100); empty on failure.
    static std::vector<std::uint8_t> Encode(const RgbImage& image, int quality);
};
