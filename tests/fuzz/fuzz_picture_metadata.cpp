// Arbitrary bytes as a JPEG or PNG picture or as the XMP sidecar of a GIF: reading its captions
// and its camera record never fails, and a description written into it reads back, with the
// image data (a JPEG's everything from SOS on, a PNG's IDAT chunks) exactly as it was.
#include "FuzzScratch.h"
#include "pictures/JpegMarkers.h"
#include "pictures/PictureMetadata.h"
#include "pictures/PngChunks.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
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
    const std::size_t from = segments->empty() ? 2 : segments->back().end;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const FuzzScratch& scratch = FuzzScratch::Get();
    scratch.Clear();
    // The first byte chooses the kind (its value modulo 3): 0 a JPEG, 1 the sidecar of a GIF,
    // 2 a PNG.
    const int kind = data[0] % 3;
    const bool sidecar = kind == 1;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    std::string path;
    if (sidecar) {
        path = scratch.Write("p.gif", reinterpret_cast<const std::uint8_t*>("GIF89a"), 6);
        scratch.Write("p.gif.xmp", bytes.data(), bytes.size());
    } else {
        path = scratch.Write(kind == 0 ? "p.jpg" : "p.png", bytes.data(), bytes.size());
    }
    const std::vector<std::string> sidecars = {path + ".xmp", scratch.File("p.xmp")};
    PictureMetadata::ReadDescription(path, sidecars);
    PictureMetadata::ReadCameraRecord(path);

    const auto result = PictureMetadata::WriteDescription(path, kText);
    if (result.outcome != PictureMetadata::Outcome::Written)
        return 0;
    // A p.jpg whose content is another kind (FF 0A starts a JPEG XL) gets a sidecar, as the
    // type comes from the content, not the name.
    const bool jpeg = bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    if (sidecar || !jpeg) {
        if (PictureMetadata::ReadSidecar(path + ".xmp") != kText)
            std::abort();
        return 0;
    }
    const auto captions = PictureMetadata::ReadCaptions(path);
    if (captions.xmp != kText && captions.iptc != kText)
        std::abort();
    const auto written = ReadBack(path);
    const auto before = kind == 0 ? ImageData(bytes) : PngImageData(bytes);
    const auto after = kind == 0 ? ImageData(written) : PngImageData(written);
    if (!before || !after || *before != *after)
        std::abort();
    return 0;
}
