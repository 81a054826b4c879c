// Arbitrary bytes as a JPEG picture or as the XMP sidecar of a GIF: reading its captions and its
// camera record never fails, and a description written into it reads back, with the JPEG's
// image data (everything from SOS on) exactly as it was.
#include "FuzzScratch.h"
#include "pictures/JpegMarkers.h"
#include "pictures/PictureMetadata.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const FuzzScratch& scratch = FuzzScratch::Get();
    scratch.Clear();
    // The first byte's lowest bit chooses the kind: 0 a JPEG, 1 the sidecar of a GIF.
    const bool sidecar = (data[0] & 1) != 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    std::string path;
    if (sidecar) {
        path = scratch.Write("p.gif", reinterpret_cast<const std::uint8_t*>("GIF89a"), 6);
        scratch.Write("p.gif.xmp", bytes.data(), bytes.size());
    } else {
        path = scratch.Write("p.jpg", bytes.data(), bytes.size());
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
    const auto before = ImageData(bytes);
    const auto after = ImageData(ReadBack(path));
    if (!before || !after || *before != *after)
        std::abort();
    return 0;
}
