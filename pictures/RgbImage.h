#pragma once

#include <cstdint>
#include <vector>

// Decoded pixels: rows of 8-bit R, G, B triples, top row first, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool IsEmpty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};
