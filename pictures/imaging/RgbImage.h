#pragma once

#include <cstdint>
#include <vector>

// Decoded pixels: rows of 8-bit R, G, B triples, top row first, no padding. A picture with
// transparency also has one alpha value a pixel, and its colours are then those over black
// (premultiplied), which lay over any background by adding (255 - alpha) of it.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> alpha{}; // empty when the picture is opaque

    bool IsEmpty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};
