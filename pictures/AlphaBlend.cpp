/*
 * Turns RGBA pixels into RGB by scaling each colour by its alpha, then hands the same buffer over
 * to the output image.
 */
#include "pictures/AlphaBlend.h"

void AlphaBlend::OverBlackInPlace(std::vector<std::uint8_t>& rgba, int width, int height,
                                  RgbImage& out) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::uint8_t* bytes = rgba.data();
    // Each RGB pixel is written at or before the RGBA pixel it comes from.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* in = bytes + i * 4;
        const unsigned alpha = in[3];
        std::uint8_t* to = bytes + i * 3;
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
        for (int c = 0; c < 3; ++c)
            to[c] = static_cast<std::uint8_t>((in[c] * alpha + 127) / 255);
    }
    rgba.resize(count * 3);
    rgba.shrink_to_fit();
    out.width = width;
    out.height = height;
    out.pixels = std::move(rgba);
}
