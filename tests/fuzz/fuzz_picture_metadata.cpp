// Arbitrary bytes as a JPEG, PNG or WebP picture, as a HEIF (or whatever its content is) or as
// the XMP sidecar of a GIF: reading its captions and its camera record never fails, and a
// description written into it (or beside it) reads back from every family, no older EXIF
// description staying, with the image data (a JPEG's
// everything from SOS on, a PNG's IDAT chunks, a WebP's VP8, VP8L, ALPH, ANIM and ANMF chunks)
// exactly as it was.
#include "FuzzScratch.h"
#include "pictures/ImageFormats.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/png/PngChunks.h"
#include "pictures/webp/WebPMetadata.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

const std::string kText = "Fuzzed caption \xE2\x80\x93 \xC3\xBC\nsecond line";

std::vector<std::uint8_t> ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes from SOS on; nullopt when the markers before it are broken.
std::optional<std::vector<std::uint8_t>> ImageData(std::span<const std::uint8_t> jpeg) {
    const auto segments = JpegMarkers::Scan(jpeg);
    if (!segments)
        return std::nullopt;
    std::size_t from = segments->empty() ? 2 : segments->back().end;
    // Stray bytes before SOS are no image data, as Scan passes over them: a write that drops a
    // segment may leave those of two gaps side by side.
    while (from < jpeg.size() && jpeg[from] != 0xFF)
        ++from;
    return std::vector<std::uint8_t>(jpeg.begin() + static_cast<std::ptrdiff_t>(from), jpeg.end());
}

// The bytes of the IDAT chunks; nullopt when the chunks are broken.
std::optional<std::vector<std::uint8_t>> PngImageData(std::span<const std::uint8_t> png) {
    const auto chunks = PngChunks::Scan(png);
    if (!chunks)
        return std::nullopt;
    std::vector<std::uint8_t> data;
    for (const auto& chunk : *chunks) {
        if (chunk.Is("IDAT"))
            data.insert(data.end(), png.begin() + static_cast<std::ptrdiff_t>(chunk.start),
                        png.begin() + static_cast<std::ptrdiff_t>(chunk.End()));
    }
    return data;
}

// The image chunks of a WebP file, each with its header, in order; nullopt when the container
// is broken.
std::optional<std::vector<std::uint8_t>> WebPImageData(std::span<const std::uint8_t> webp) {
    if (!WebPMetadata::Read(webp))
        return std::nullopt;
    const auto le32 = [&](std::size_t at) {
        return std::size_t{webp[at]} | std::size_t{webp[at + 1]} << 8 |
               std::size_t{webp[at + 2]} << 16 | std::size_t{webp[at + 3]} << 24;
    };
    const std::size_t riffEnd = std::min(webp.size(), le32(4) + 8);
    std::vector<std::uint8_t> data;
    for (std::size_t at = 12; at + 8 <= riffEnd;) {
        const std::size_t length = le32(at + 4);
        const std::size_t end = std::min(riffEnd, at + 8 + length + (length & 1));
        const std::string_view type(reinterpret_cast<const char*>(webp.data()) + at, 4);
        if (type == "VP8 " || type == "VP8L" || type == "ALPH" || type == "ANIM" || type == "ANMF")
            data.insert(data.end(), webp.begin() + static_cast<std::ptrdiff_t>(at),
                        webp.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const FuzzScratch& scratch = FuzzScratch::Get();
    scratch.Clear();
    // The first byte chooses the kind (its value modulo 5): 0 a JPEG, 1 the sidecar of a GIF,
    // 2 a PNG, 3 a WebP, 4 a HEIF.
    const int kind = data[0] % 5;
    const bool sidecar = kind == 1;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    std::string path;
    if (sidecar) {
        path = scratch.Write("p.gif", reinterpret_cast<const std::uint8_t*>("GIF89a"), 6);
        scratch.Write("p.gif.xmp", bytes.data(), bytes.size());
    } else {
        static const char* const kNames[] = {"p.jpg", "", "p.png", "p.webp", "p.heic"};
        path = scratch.Write(kNames[kind], bytes.data(), bytes.size());
    }
    const std::vector<std::string> sidecars = {path + ".xmp", scratch.File("p.xmp")};
    PictureMetadata::ReadDescription(path, sidecars);
    PictureMetadata::ReadCameraRecord(path);

    const auto result = PictureMetadata::WriteDescription(path, kText);
    if (result.outcome != PictureMetadata::Outcome::Written)
        return 0;
    // A picture whose content is another kind than its name says (FF 0A starts a JPEG XL) is
    // written as its content says, as the type comes from the content, not the name.
    const ImageFormat format = ImageFormats::Sniff(bytes);
    const bool jpeg = format == ImageFormat::Jpeg;
    const bool png = format == ImageFormat::Png;
    const bool webp = format == ImageFormat::WebP;
    if (sidecar || (!jpeg && !png && !webp)) {
        if (PictureMetadata::ReadSidecar(path + ".xmp") != kText)
            std::abort();
        return 0;
    }
    const auto captions = PictureMetadata::ReadCaptions(path);
    const auto written = ReadBack(path);
    // The text is no ASCII, so no EXIF description may stay beside it.
    if (!captions.exif.empty())
        std::abort();
    if (webp) {
        // No IPTC there: the XMP holds the text.
        if (captions.xmp != kText)
            std::abort();
        const auto before = WebPImageData(bytes);
        const auto after = WebPImageData(written);
        if (!before || !after || *before != *after)
            std::abort();
        return 0;
    }
    // Written means read back from every family the file holds, and JPEG and PNG hold all.
    if (captions.xmp != kText || captions.iptc != kText)
        std::abort();
    const auto before = jpeg ? ImageData(bytes) : PngImageData(bytes);
    const auto after = jpeg ? ImageData(written) : PngImageData(written);
    if (!before || !after || *before != *after)
        std::abort();
    return 0;
}
