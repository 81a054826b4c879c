/*
 * Premultiplies RGBA pixels by their alpha while packing them to RGB, with the alphas kept beside
 * them, and later lays that pair over white or a checkerboard. The later step adds only the
 * background's share, so it needs colours already multiplied. It then drops the alpha, so a second
 * call leaves the pixels alone.
 */
#include "pictures/imaging/AlphaBlend.h"

void AlphaBlend::OverBlackInPlace(std::vector<std::uint8_t>& rgba, int width, int height,
                                  RgbImage& out) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::uint8_t* bytes = rgba.data();
    // Each RGB pixel is written at or before the RGBA pixel it comes from.
    std::vector<std::uint8_t> alphas(count);
    // The loop must run upwards: pixel 1 lands on bytes 3 to 5 and is read from 4 to 7, which
    // pixel 0 has not touched.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* in = bytes + i * 4;
        const unsigned alpha = in[3];
        alphas[i] = in[3];
        std::uint8_t* to = bytes + i * 3;
        for (int c = 0; c < 3; ++c)
            to[c] = static_cast<std::uint8_t>((in[c] * alpha + 127) / 255);
    }
    rgba.resize(count * 3);
    rgba.shrink_to_fit();
    out.width = width;
    out.height = height;
    out.pixels = std::move(rgba);
    out.alpha = std::move(alphas);
}

namespace {

// Over a background by the colours' premultiplied form: the colour plus what the alpha leaves
// of the background.
std::uint8_t Over(std::uint8_t colour, std::uint8_t alpha, std::uint8_t background) {
    // Colour 100 with alpha 128 over 255 gives 100 + 127 = 227. The cap matters when a colour
    // exceeds its alpha: 200 with alpha 100 would reach 355 and wrap.
    const unsigned sum = colour + ((255u - alpha) * background + 127) / 255;
    return static_cast<std::uint8_t>(sum > 255 ? 255 : sum);
}

} // namespace

void AlphaBlend::OverWhiteInPlace(RgbImage& image) {
    // An opaque picture has no alpha, so the sizes differ and its pixels stay untouched.
    if (image.alpha.size() * 3 == image.pixels.size()) {
        for (std::size_t i = 0; i < image.alpha.size(); ++i) {
            for (std::size_t c = 0; c < 3; ++c)
                image.pixels[i * 3 + c] = Over(image.pixels[i * 3 + c], image.alpha[i], 255);
        }
    }
    image.alpha.clear();
    image.alpha.shrink_to_fit();
}

void AlphaBlend::OverCheckerboardInPlace(RgbImage& image, int square) {
    if (image.alpha.size() * 3 != image.pixels.size() || square <= 0) {
        image.alpha.clear();
        return;
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
            // With squares of 8, x = 8 is dark at y = 0 (1 + 0 is odd) and light at y = 8.
            const std::uint8_t shade =
                ((x / square + y / square) % 2) == 0 ? kCheckerLight : kCheckerDark;
            for (std::size_t c = 0; c < 3; ++c)
                image.pixels[i * 3 + c] = Over(image.pixels[i * 3 + c], image.alpha[i], shade);
        }
    }
    image.alpha.clear();
    image.alpha.shrink_to_fit();
}
