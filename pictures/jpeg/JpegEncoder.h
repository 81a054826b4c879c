#pragma once

#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <vector>

class JpegEncoder {
public:
    // Subsampled keeps colour at half resolution each way (4:2:0), as cameras write photos; Full
    // keeps it for every pixel (4:4:4), for small pictures where one pixel of colour counts.
    enum class Chroma { Subsampled, Full };

    // JPEG file bytes at the given quality (1 to 100); empty on failure.
    static std::vector<std::uint8_t> Encode(const RgbImage& image, int quality,
                                            Chroma chroma = Chroma::Subsampled);
};
