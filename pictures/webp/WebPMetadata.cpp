#include "pictures/webp/WebPMetadata.h"

#include "pictures/metadata/ByteSplice.h"
#include "pictures/metadata/ExifOrientation.h"

#include <algorithm>
#include <string_view>
#include <webp/decode.h>

namespace {

constexpr std::size_t kHeaderSize = 12; // "RIFF", the size, "WEBP"
constexpr std::size_t kVp8xSize = 10;
constexpr std::uint8_t kAlphaFlag = 0x10;
constexpr std::uint8_t kExifFlag = 0x08;
constexpr std::uint8_t kXmpFlag = 0x04;

struct Chunk {
    std::size_t start = 0; // the type
    std::size_t data = 0;
    std::size_t length = 0;
    std::size_t end = 0; // after the padding byte of an odd length
    std::string_view type;

    bool Is(std::string_view name) const { return type == name; }
};

std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void PutLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Container {
    std::size_t riffEnd = 0;
    std::vector<Chunk> chunks;
    bool lastUnpadded = false; // the last chunk is odd and its padding byte is missing
};

// The chunks inside the RIFF size; nullopt when the header is wrong or a chunk runs past it. A
// last chunk of odd length without its padding byte is taken as it is, as libwebp takes it.
std::optional<Container> Scan(std::span<const std::uint8_t> webp) {
    if (webp.size() < kHeaderSize ||
        std::string_view(reinterpret_cast<const char*>(webp.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(webp.data()) + 8, 4) != "WEBP")
        return std::nullopt;
    Container container;
    container.riffEnd = std::size_t{Le32(webp, 4)} + 8;
    if (container.riffEnd > webp.size() || container.riffEnd < kHeaderSize)
        return std::nullopt;
    std::size_t at = kHeaderSize;
    while (at + 8 <= container.riffEnd) {
        Chunk chunk;
        chunk.start = at;
        chunk.type = std::string_view(reinterpret_cast<const char*>(webp.data()) + at, 4);
        chunk.data = at + 8;
        chunk.length = Le32(webp, at + 4);
        if (chunk.length > container.riffEnd - chunk.data)
            return std::nullopt;
        chunk.end = std::min(chunk.data + chunk.length + (chunk.length & 1), container.riffEnd);
        container.chunks.push_back(chunk);
        container.lastUnpadded = chunk.end < chunk.data + chunk.length + (chunk.length & 1);
        at = chunk.end;
    }
    if (container.chunks.empty())
        return std::nullopt;
    return container;
}

// Where the header, each family's chunk and the end of the image data are.
struct Layout {
    std::optional<Chunk> vp8x;
    std::optional<Chunk> exif;
    std::optional<Chunk> xmp;
    std::size_t afterImage = 0; // 0: the file holds no picture
};

Layout Classify(const Container& container) {
    Layout layout;
    if (container.chunks.front().Is("VP8X") && container.chunks.front().length >= kVp8xSize)
        layout.vp8x = container.chunks.front();
    for (const Chunk& chunk : container.chunks) {
        if (chunk.Is("EXIF") && !layout.exif)
            layout.exif = chunk;
        else if (chunk.Is("XMP ") && !layout.xmp)
            layout.xmp = chunk;
        else if (chunk.Is("VP8 ") || chunk.Is("VP8L") || chunk.Is("ANMF"))
            layout.afterImage = chunk.end;
    }
    return layout;
}

std::span<const std::uint8_t> DataOf(std::span<const std::uint8_t> webp, const Chunk& chunk) {
    return webp.subspan(chunk.data, chunk.length);
}

std::vector<std::uint8_t> MakeChunk(std::string_view type, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> chunk(type.begin(), type.end());
    chunk.resize(8);
    PutLe(chunk, 4, static_cast<std::uint32_t>(data.size()), 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (data.size() & 1)
        chunk.push_back(0);
    return chunk;
}

} // namespace

std::optional<MetadataContents> WebPMetadata::Read(std::span<const std::uint8_t> webp) {
    const auto container = Scan(webp);
    if (!container)
        return std::nullopt;
    const Layout layout = Classify(*container);
    MetadataContents contents;
    if (layout.exif) {
        const auto data = ExifOrientation::WithoutExifHeader(DataOf(webp, *layout.exif));
        contents.blocks.exif = std::vector<std::uint8_t>(data.begin(), data.end());
    }
    if (layout.xmp) {
        const auto data = DataOf(webp, *layout.xmp);
        contents.blocks.xmp = std::string(data.begin(), data.end());
    }
    return contents;
}

std::optional<std::vector<std::uint8_t>> WebPMetadata::Write(std::span<const std::uint8_t> webp,
                                                             const MetadataBlocks& blocks) {
    const auto container = Scan(webp);
    if (!container)
        return std::nullopt;
    const Layout layout = Classify(*container);
    if (layout.afterImage == 0)
        return std::nullopt;
    ByteSplice splice;
    const auto place = [&](const std::optional<Chunk>& existing, std::size_t at, int order,
                           std::vector<std::uint8_t> bytes) {
        if (existing)
            splice.Replace(existing->start, existing->end, std::move(bytes), order);
        else
            splice.Insert(at, std::move(bytes), order);
    };
    if (blocks.exif)
        place(layout.exif, layout.afterImage, 0, MakeChunk("EXIF", *blocks.exif));
    if (blocks.xmp) {
        const std::size_t at = layout.exif && layout.exif->start >= layout.afterImage
                                   ? layout.exif->end
                                   : layout.afterImage;
        place(layout.xmp, at, 1,
              MakeChunk("XMP ", {reinterpret_cast<const std::uint8_t*>(blocks.xmp->data()),
                                 blocks.xmp->size()}));
    }
    // A chunk added after an odd last chunk that lacks its padding byte would start one byte
    // early: the byte goes in first (unless that chunk is itself replaced, by a padded one).
    const std::size_t last = container->chunks.back().start;
    const bool lastReplaced = (blocks.exif && layout.exif && layout.exif->start == last) ||
                              (blocks.xmp && layout.xmp && layout.xmp->start == last);
    if (container->lastUnpadded && !lastReplaced && splice.InsertsAt(container->riffEnd))
        splice.Insert(container->riffEnd, {0}, -1);

    const std::uint8_t added = (blocks.exif ? kExifFlag : 0) | (blocks.xmp ? kXmpFlag : 0);
    if (layout.vp8x) {
        std::vector<std::uint8_t> header(
            webp.begin() + static_cast<std::ptrdiff_t>(layout.vp8x->start),
            webp.begin() + static_cast<std::ptrdiff_t>(layout.vp8x->end));
        header[8] |= added;
        splice.Replace(layout.vp8x->start, layout.vp8x->end, std::move(header));
    } else {
        // A simple file: its one picture gives the canvas and says whether it has alpha.
        WebPBitstreamFeatures features;
        if (WebPGetFeatures(webp.data(), container->riffEnd, &features) != VP8_STATUS_OK ||
            features.width <= 0 || features.height <= 0 || features.has_animation)
            return std::nullopt;
        std::vector<std::uint8_t> data(kVp8xSize, 0);
        data[0] = static_cast<std::uint8_t>((features.has_alpha ? kAlphaFlag : 0) | added);
        PutLe(data, 4, static_cast<std::uint32_t>(features.width - 1), 3);
        PutLe(data, 7, static_cast<std::uint32_t>(features.height - 1), 3);
        splice.Insert(kHeaderSize, MakeChunk("VP8X", data), -1);
    }

    std::vector<std::uint8_t> out(webp.begin(), webp.begin() + kHeaderSize);
    out.reserve(webp.size() + 4096);
    splice.AppendTo(out, webp, kHeaderSize, container->riffEnd);
    const std::size_t riffSize = out.size() - 8;
    if (riffSize > 0xFFFFFFF0u)
        return std::nullopt;
    PutLe(out, 4, static_cast<std::uint32_t>(riffSize), 4);
    // Bytes after the container are no part of it; they stay where they were, after it.
    out.insert(out.end(), webp.begin() + static_cast<std::ptrdiff_t>(container->riffEnd),
               webp.end());
    return out;
}
