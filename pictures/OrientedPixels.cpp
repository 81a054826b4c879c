/*
 * Copies the pixels into their shown arrangement one output row at a time: the orientation fixes
 * where a row starts in the stored pixels and how far apart its neighbours lie there. Orientation
 * 1, values outside 1 to 8 and empty images come back unchanged.
 */
#include "pictures/OrientedPixels.h"

#include <cstddef>

RgbImage OrientedPixels::Apply(RgbImage stored, int orientation) {
    if (orientation < 2 || orientation > 8 || stored.IsEmpty())
        return stored;
    const int w = stored.width;
    const int h = stored.height;
    RgbImage shown;
    shown.width = SwapsAxes(orientation) ? h : w;
    shown.height = SwapsAxes(orientation) ? w : h;
    shown.pixels.resize(stored.pixels.size());
    // For each shown pixel: where it starts in the stored pixels and how to step along its row.
    for (int y = 0; y < shown.height; ++y) {
        int sx = 0, sy = 0, stepX = 0, stepY = 0;
        switch (orientation) {
        case 2:
            sx = w - 1, sy = y, stepX = -1;
            break;
        case 3:
            sx = w - 1, sy = h - 1 - y, stepX = -1;
            break;
        case 4:
            sx = 0, sy = h - 1 - y, stepX = 1;
            break;
        case 5:
            sx = y, sy = 0, stepY = 1;
            break;
        case 6:
            sx = y, sy = h - 1, stepY = -1;
            break;
        case 7:
            sx = w - 1 - y, sy = h - 1, stepY = -1;
            break;
        case 8:
            sx = w - 1 - y, sy = 0, stepY = 1;
            break;
        }
        // In bytes, and negative when walking backwards. Orientation 6 on an image 3 wide and 2
        // high gives rows of 2: row 0 starts at byte 9 (sx 0, sy 1) and steps by -9 to byte 0.
        const std::ptrdiff_t step = (std::ptrdiff_t{stepY} * w + stepX) * 3;
        const std::uint8_t* in = stored.pixels.data() + (std::ptrdiff_t{sy} * w + sx) * 3;
        std::uint8_t* out = shown.pixels.data() + std::ptrdiff_t{y} * shown.width * 3;
        for (int x = 0; x < shown.width; ++x, in += step, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return shown;
}
