/*
 * Reorders whole pixels so that a stored picture comes out as it is shown. Both entry points end
 * in one loop that fills the shown rows in order and, for each, walks the stored pixels in a
 * straight line from a computed start. Apply moves colours and alpha in two passes, while
 * ApplyToSamples first picks the loop built for its pixel size. Source and target are separate
 * buffers of equal size.
 */
#include "pictures/imaging/OrientedPixels.h"

#include <cstring>
#include <utility>

namespace {

// Writes the shown rows of a w x h picture, each pixel `Size` bytes (a constant,
// so that the copy of one pixel is a move of a register rather than a call).
template <std::size_t Size>
void Permute(const std::uint8_t* stored, std::uint8_t* shown, int w, int h, int orientation) {
    const bool swap = OrientedPixels::SwapsAxes(orientation);
    const int shownWidth = swap ? h : w;
    const int shownHeight = swap ? w : h;
    // For each shown row: where it starts in the stored pixels and how to step along it.
    for (int y = 0; y < shownHeight; ++y) {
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
        // Shown rows run up the stored columns. With w = 3 and h = 2, row 0 starts at stored (0,
        // 1) and steps to (0, 0), so the bottom left pixel lands at the top left.
        case 6:
            sx = y, sy = h - 1, stepY = -1;
            break;
        case 7:
            sx = w - 1 - y, sy = h - 1, stepY = -1;
            break;
        case 8:
            sx = w - 1 - y, sy = 0, stepY = 1;
            break;
        default:
            sx = 0, sy = y, stepX = 1;
            break;
        }
        // Signed, since a walk may go backwards: for orientation 6 with w = 3 and 3-byte pixels,
        // one step is -9 bytes.
        const std::ptrdiff_t step = (std::ptrdiff_t{stepY} * w + stepX) * std::ptrdiff_t{Size};
        const std::uint8_t* in = stored + (std::ptrdiff_t{sy} * w + sx) * std::ptrdiff_t{Size};
        std::uint8_t* out = shown + std::ptrdiff_t{y} * shownWidth * std::ptrdiff_t{Size};
        for (int x = 0; x < shownWidth; ++x, in += step, out += Size)
            std::memcpy(out, in, Size);
    }
}

template <std::size_t... Sizes>
bool PermuteAnySize(std::size_t size, const std::uint8_t* stored, std::uint8_t* shown, int w, int h,
                    int orientation, std::index_sequence<Sizes...>) {
    // The fold stops at the first size that matches; 0 or a size past the sequence gives false.
    return ((size == Sizes + 1 ? (Permute<Sizes + 1>(stored, shown, w, h, orientation), true)
                               : false) ||
            ...);
}

} // namespace

RgbImage OrientedPixels::Apply(RgbImage stored, int orientation) {
    if (orientation < 2 || orientation > 8 || stored.IsEmpty())
        return stored;
    RgbImage shown;
    shown.width = SwapsAxes(orientation) ? stored.height : stored.width;
    shown.height = SwapsAxes(orientation) ? stored.width : stored.height;
    shown.pixels.resize(stored.pixels.size());
    Permute<3>(stored.pixels.data(), shown.pixels.data(), stored.width, stored.height, orientation);
    // Alpha is a separate plane and must take the same turn to keep matching the colours.
    if (!stored.alpha.empty()) {
        shown.alpha.resize(stored.alpha.size());
        Permute<1>(stored.alpha.data(), shown.alpha.data(), stored.width, stored.height,
                   orientation);
    }
    return shown;
}

std::vector<std::uint8_t> OrientedPixels::ApplyToSamples(std::span<const std::uint8_t> stored,
                                                         int width, int height,
                                                         std::size_t pixelBytes, int orientation) {
    std::vector<std::uint8_t> shown(stored.size());
    // Permute checks no bounds, so the size is compared first; the turning itself happens in the
    // last operand.
    if (width <= 0 || height <= 0 ||
        stored.size() !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * pixelBytes ||
        !PermuteAnySize(pixelBytes, stored.data(), shown.data(), width, height, orientation,
                        std::make_index_sequence<8>{}))
        return {};
    return shown;
}
