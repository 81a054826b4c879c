#pragma once

#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Fixture pictures of the formats beside JPEG and GIF, written with each format's own library.
namespace fixtures {

// Rows of 8-bit R, G, B, A.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

RgbaImage Opaque(const RgbImage& image);
// Red, green, blue and white quarters with a transparent band across the middle and a
// half-transparent one below it, so every turn, mirror and blend shows.
RgbaImage QuartersWithAlpha(int width, int height);
// What Vel shows of the picture: its colours over black.
RgbImage OverBlack(const RgbaImage& image);
// The picture as the EXIF orientation (1 to 8) shows it.
RgbImage Oriented(const RgbImage& image, int orientation);

// A big-endian TIFF block with only an orientation tag, as PNG's eXIf chunk holds it.
std::vector<std::uint8_t> ExifBlock(int orientation);

enum class PngKind { Rgb8, Rgba8, Rgb16, Rgba16, Gray8, Gray1, Palette };
struct PngOptions {
    PngKind kind = PngKind::Rgba8;
    bool interlaced = false;
    std::optional<int> exifOrientation;
    // eXIf after the pixel data rather than before it.
    bool exifLast = false;
    // Grey: the grey level (8-bit) that tRNS makes transparent.
    std::optional<std::uint8_t> transparentGrey;
    // Chunks put in before the pixel data, each a type and its data.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks;
};
// A palette keeps only the picture's first 256 colours (and their alpha, through a tRNS written
// only when one of them is not opaque); grey keeps the green channel, 1-bit grey whether it is
// at least 128.
std::vector<std::uint8_t> EncodePng(const RgbaImage& image, const PngOptions& options = {});

enum class WebPKind { Lossless, Lossy };
struct WebPOptions {
    WebPKind kind = WebPKind::Lossless;
    std::optional<int> exifOrientation = std::nullopt;
    // Chunks of the RIFF container, each a four-letter type ("XMP ", or one libwebp does not
    // know) and its data.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks = {};
};
std::vector<std::uint8_t> EncodeWebP(const RgbaImage& image, const WebPOptions& options = {});
// An animation of the frames, each on the whole canvas, 100 ms apart, lossless.
std::vector<std::uint8_t> EncodeAnimatedWebP(const std::vector<RgbaImage>& frames);

enum class HeifCodec { Hevc, Av1 };
struct HeifOptions {
    HeifCodec codec = HeifCodec::Hevc;
    // Written as libheif writes an orientation: irot and imir properties, the pixels stored
    // as given.
    int orientation = 1;
    bool alpha = false;
    // An embedded thumbnail of the picture, this wide, that libheif gives the same orientation.
    int thumbnailSize = 0;
    // Metadata items of the picture, as libheif adds them, where not empty: the EXIF TIFF
    // block (libheif puts the offset before it) and an XMP packet.
    std::vector<std::uint8_t> exif = {};
    std::string xmp = {};
    // The colr box: an ICC profile (prof) where not empty, else coded primaries and transfer
    // (nclx) where given.
    std::vector<std::uint8_t> icc = {};
    std::optional<std::pair<int, int>> nclx = std::nullopt;
    // Bits a sample, 8 or 10 (each 8-bit value v stored as v * 1023 / 255, rounded); 10 bits
    // for HEVC only (libaom 3.6 stops on a 10-bit 4:4:4 picture).
    int bitDepth = 8;
};
// HEIC (HEVC through x265) or AVIF (AV1 through libaom), quality 90.
std::vector<std::uint8_t> EncodeHeif(const RgbaImage& image, const HeifOptions& options = {});

struct JxlOptions {
    bool lossless = true;
    // Written into the codestream's header.
    int orientation = 1;
    bool alpha = false;
    // Metadata boxes where not empty, "Exif" (the TIFF block after a zero offset) and "xml ",
    // Brotli-compressed into "brob" boxes when asked.
    std::vector<std::uint8_t> exif = {};
    std::string xmp = {};
    bool compressBoxes = false;
    // The picture's ICC profile instead of sRGB, where not empty (lossless only).
    std::vector<std::uint8_t> icc = {};
    // Instead of sRGB's: BT.2100's primaries with this transfer (16 PQ, 18 HLG).
    std::optional<int> hdrTransfer = std::nullopt;
};
// JPEG XL through libjxl (distance 1 when lossy); several images make an animation, 100 ms a
// frame.
std::vector<std::uint8_t> EncodeJxl(const std::vector<RgbaImage>& frames,
                                    const JxlOptions& options = {});

} // namespace fixtures
