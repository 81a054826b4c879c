// Writes the pictures bench/compare measures: camera-sized JPEGs made with Vel's own encoder from
// generated content with the detail of a photograph (sensor noise, sharp edges, fine texture,
// smooth gradients; a smooth pattern would flatter every decoder), a few GIFs, and PNGs of the
// same content from which bench/compare makes the WebP, HEIC, AVIF and JPEG XL pictures with
// each format's own encoder, and camera RAWs: a DNG whose sensor data is WIDTH x HEIGHT, with
// the camera's JPEG of the same size embedded, as cameras keep it.
//   MakeCorpus jpeg PATH WIDTH HEIGHT [SEED] [QUALITY]
//   MakeCorpus gif PATH WIDTH HEIGHT [SEED]
//   MakeCorpus png PATH WIDTH HEIGHT [SEED]
//   MakeCorpus dng PATH WIDTH HEIGHT [SEED]
#include "pictures/files/AtomicFile.h"
#include "pictures/gif/GifHandle.h"
#include "pictures/imaging/RgbImage.h"
#include "pictures/jpeg/JpegEncoder.h"
#include "pictures/png/PngWriter.h"
#include "support/RawFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

// Builds one synthetic RGB picture in memory from a seed and stores it in the format named on the
// command line. The entry point checks the arguments, has the scene painted once at full size,
// then passes the pixels to the encoder for that format. One random generator is shared by
// reference between the noise grids, the shapes and the per-pixel grain, so the order in which
// they draw from it decides the picture. The noise grids are filled when constructed and only read
// afterwards. Failures come back as false or an empty buffer and end as a non-zero exit status.
class Random {
public:
    // The multiplication spreads neighbouring seeds over the 64 bits. The + 1 makes seed 0 start
    // at state 1, since Next() could never leave state 0.
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // An xorshift step: the state is folded into itself three times and is also the result, so a
    // seed repeats its whole sequence.
    std::uint64_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd: the
    // result is at least 0 and below 1.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
    // From 0 to bound - 1. The bound is a divisor, so it must be at least 1.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state;
};

// Smooth random variation at one scale: a grid of random values, interpolated.
class ValueNoise {
public:
    // The two extra columns and rows are for At(), which also reads the grid point after the
    // pixel's cell. With width 100 and cell 8 there are 14 columns, and x = 99 reads columns 12
    // and 13.
    ValueNoise(int width, int height, int cell, Random& random)
        : m_nCell(cell), m_nColumns(width / cell + 2), m_values() {
        m_values.resize(static_cast<std::size_t>(m_nColumns) * (height / cell + 2));
        for (float& value : m_values)
            value = static_cast<float>(random.Unit() * 2.0 - 1.0);
    }
    // Takes pixel coordinates inside the size given to the constructor. With cell 8, x = 10 falls
    // in column 1 with fx = 0.25, a quarter of the way to column 2.
    float At(int x, int y) const {
        const int cx = x / m_nCell;
        const int cy = y / m_nCell;
        const float fx = static_cast<float>(x % m_nCell) / static_cast<float>(m_nCell);
        const float fy = static_cast<float>(y % m_nCell) / static_cast<float>(m_nCell);
        const auto v = [&](int i, int j) {
            return m_values[static_cast<std::size_t>(j) * static_cast<std::size_t>(m_nColumns) +
                            static_cast<std::size_t>(i)];
        };
        // Blends along x on the grid rows above and below, then between the two along y, so the
        // result stays within the grid's -1 to 1.
        const float top = v(cx, cy) + (v(cx + 1, cy) - v(cx, cy)) * fx;
        const float bottom = v(cx, cy + 1) + (v(cx + 1, cy + 1) - v(cx, cy + 1)) * fx;
        return top + (bottom - top) * fy;
    }

private:
    int m_nCell;
    int m_nColumns;
    std::vector<float> m_values;
};

// The box excludes right and bottom and may run past the picture's edge. When round is set, only
// the ellipse filling the box is painted.
struct Shape {
    int left, top, right, bottom;
    bool round;
    float r, g, b;
};

// The picture depends on the size as well as the seed: the fine grid's number of draws grows with
// the size, so the shapes drawn after it differ too. Reordering the draws changes the picture for
// a given seed.
RgbImage MakeScene(int width, int height, unsigned seed) {
    Random random(seed);
    const int scale = std::max(width, height);
    const ValueNoise broad(width, height, std::max(8, scale / 6), random);
    const ValueNoise middle(width, height, std::max(4, scale / 40), random);
    const ValueNoise fine(width, height, 3, random);
    std::vector<Shape> shapes;
    for (int i = 0; i < 60; ++i) {
        // For a longer side of 6000 this gives 150 to 1149 pixels.
        const int w = scale / 40 + random.Below(scale / 6);
        const int h = scale / 40 + random.Below(scale / 6);
        const int left = random.Below(width);
        const int top = random.Below(height);
        // The braces matter: they fix the draws to run left to right, which function arguments
        // would not.
        shapes.push_back({left, top, left + w, top + h, random.Below(2) == 0,
                          static_cast<float>(random.Unit() * 255),
                          static_cast<float>(random.Unit() * 255),
                          static_cast<float>(random.Unit() * 255)});
    }
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < height; ++y) {
        // Sky to ground: a gradient from the top to the bottom.
        const float t = static_cast<float>(y) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            float r = 90 + 120 * (1 - t);
            float g = 120 + 60 * (1 - t);
            float b = 200 - 130 * t;
            // Swings by up to 75 either way and is the same for the three channels, so it changes
            // brightness more than hue.
            const float light = 50 * broad.At(x, y) + 25 * middle.At(x, y);
            r += light;
            g += light;
            b += light;
            // Later shapes paint over earlier ones, as each one replaces the colour instead of
            // blending with it.
            for (const Shape& shape : shapes) {
                // Also drops a box of no width or height, so the divisions by rx and ry below
                // never meet zero.
                if (x < shape.left || x >= shape.right || y < shape.top || y >= shape.bottom)
                    continue;
                if (shape.round) {
                    // Scales the offset from the centre by the half-axes: a box from 100 to 200
                    // has cx = 150 and rx = 50, so x = 100 gives dx = -1, right on the edge.
                    const float cx = 0.5f * static_cast<float>(shape.left + shape.right);
                    const float cy = 0.5f * static_cast<float>(shape.top + shape.bottom);
                    const float rx = 0.5f * static_cast<float>(shape.right - shape.left);
                    const float ry = 0.5f * static_cast<float>(shape.bottom - shape.top);
                    const float dx = (static_cast<float>(x) - cx) / rx;
                    const float dy = (static_cast<float>(y) - cy) / ry;
                    if (dx * dx + dy * dy > 1)
                        continue;
                }
                r = shape.r + 0.6f * light;
                g = shape.g + 0.6f * light;
                b = shape.b + 0.6f * light;
            }
            // Texture (foliage, fabric) and sensor noise: detail in every block.
            const float texture = 22 * fine.At(x, y);
            // Draws afresh on each call, -8 to 8, so the channels get separate grain while sharing
            // the texture. The clamp has to come before the cast, because converting an
            // out-of-range float to a byte is undefined.
            const auto grain = [&random] { return static_cast<float>(random.Below(17) - 8); };
            *out++ = static_cast<std::uint8_t>(std::clamp(r + texture + grain(), 0.0f, 255.0f));
            *out++ = static_cast<std::uint8_t>(std::clamp(g + texture + grain(), 0.0f, 255.0f));
            *out++ = static_cast<std::uint8_t>(std::clamp(b + texture + grain(), 0.0f, 255.0f));
        }
    }
    return image;
}

bool WriteGif(const std::string& path, const RgbImage& scene) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return false;
    GifWriter writer(fd);
    if (!writer.IsValid())
        return false;
    GifFileType* gif = writer.Get();
    // A 6 x 6 x 6 colour cube, as a photograph saved as a GIF gets.
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    // The inverse of the index computed per pixel below: entry 100 is levels 2, 4, 4, or colour
    // 102, 204, 204. Entries 216 to 255 stay black and unused; they are there because giflib wants
    // a power of two.
    for (int i = 0; i < 216; ++i)
        colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i / 36 * 51),
                                                static_cast<GifByteType>(i / 6 % 6 * 51),
                                                static_cast<GifByteType>(i % 6 * 51)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = map && EGifPutScreenDesc(gif, scene.width, scene.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, scene.width, scene.height, false, nullptr) == GIF_OK;
    std::vector<GifByteType> row(static_cast<std::size_t>(scene.width));
    for (int y = 0; ok && y < scene.height; ++y) {
        const std::uint8_t* pixel =
            scene.pixels.data() + static_cast<std::size_t>(y) * scene.width * 3;
        for (int x = 0; x < scene.width; ++x, pixel += 3) {
            // Rounds to the nearest of the six levels: 130 becomes 3 (153), 255 becomes 5. The
            // largest index is thus 5 * 36 + 5 * 6 + 5 = 215.
            const auto level = [](std::uint8_t value) { return (value + 25) / 51; };
            row[static_cast<std::size_t>(x)] = static_cast<GifByteType>(
                level(pixel[0]) * 36 + level(pixel[1]) * 6 + level(pixel[2]));
        }
        ok = EGifPutLine(gif, row.data(), scene.width) == GIF_OK;
    }
    // The screen descriptor took its own copy of the map, so this one is freed here whether or not
    // the writing worked.
    GifFreeMapObject(map);
    int error = 0;
    // The close stands before ok so that it runs even after an earlier failure. Its own result
    // counts too, as it writes the end of the file.
    ok = EGifCloseFile(writer.Release(), &error) == GIF_OK && ok;
    return ok;
}

bool WritePng(const std::string& path, const RgbImage& scene) {
    PngWriter writer;
    if (!writer.SetHeader(static_cast<png_uint_32>(scene.width),
                          static_cast<png_uint_32>(scene.height), 8, PNG_COLOR_TYPE_RGB,
                          PNG_INTERLACE_NONE))
        return false;
    std::vector<png_bytep> rows(static_cast<std::size_t>(scene.height));
    const std::size_t rowBytes = static_cast<std::size_t>(scene.width) * 3;
    // The rows point into the scene's pixels, packed at three bytes each without padding, so the
    // scene must outlive the Write call. The cast is there because libpng's row type is not const.
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(scene.pixels.data() + y * rowBytes);
    // A failed encoding stops here, before anything is written to path.
    return writer.Write(rows.data(), false) &&
           AtomicFile::Write(path, writer.Bytes(), AtomicFile::Durability::Cached) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("usage: MakeCorpus jpeg|gif|png|dng PATH WIDTH HEIGHT [SEED] [QUALITY]\n",
                   stderr);
        return 2;
    }
    const std::string kind = argv[1];
    const std::string path = argv[2];
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const unsigned seed = argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1;
    const int quality = argc > 6 ? std::atoi(argv[6]) : 90;
    // atoi gives 0 for text that is no number, so such a width or height is refused here as well.
    if (width <= 0 || height <= 0 ||
        (kind != "jpeg" && kind != "gif" && kind != "png" && kind != "dng")) {
        std::fputs("MakeCorpus: bad arguments\n", stderr);
        return 2;
    }
    const RgbImage scene = MakeScene(width, height, seed);
    if (kind == "dng") {
        fixtures::DngOptions options;
        // Half the size each way, while the preview keeps the full size: 6000 x 4000 gives a 3000
        // x 2000 scene beside a 6000 x 4000 preview.
        options.scene = MakeScene(width / 2, height / 2, seed);
        options.preview = scene;
        return AtomicFile::Write(path, fixtures::MakeDng(options),
                                 AtomicFile::Durability::Cached) == 0
                   ? 0
                   : 1;
    }
    if (kind == "gif")
        return WriteGif(path, scene) ? 0 : 1;
    if (kind == "png")
        return WritePng(path, scene) ? 0 : 1;
    // The only kind that uses the quality. An empty result means the encoding failed, and no file
    // is written then.
    const auto jpeg = JpegEncoder::Encode(scene, quality);
    return !jpeg.empty() && AtomicFile::Write(path, jpeg, AtomicFile::Durability::Cached) == 0 ? 0
                                                                                               : 1;
}
