/*
 * Walks the chunks of a PNG held in memory and appends new ones to a buffer. Scan and FindData
 * share Walk but treat a damaged file differently: Scan wants a complete run up to IEND, while
 * FindData uses whatever whole chunks come before the damage. Checksums are written by Append but
 * not verified on reading.
 */
#include "pictures/png/PngChunks.h"

#include "pictures/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

constexpr std::uint8_t kSignature[PngChunks::kSignatureSize] = {0x89, 'P',  'N',  'G',
                                                                0x0D, 0x0A, 0x1A, 0x0A};

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Whole chunks from the signature on, up to IEND or the first that does not fit; whether IEND
// was reached.
bool Walk(std::span<const std::uint8_t> png, std::vector<PngChunks::Chunk>& chunks) {
    if (png.size() < PngChunks::kSignatureSize ||
        !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()))
        return false;
    std::size_t at = PngChunks::kSignatureSize;
    // A chunk takes at least 12 bytes: length, type and checksum of four each, around data that
    // may be empty.
    while (png.size() - at >= 12) {
        PngChunks::Chunk chunk;
        chunk.start = at;
        chunk.length = BigEndian32(png, at);
        chunk.data = at + 8;
        std::memcpy(chunk.type, png.data() + at + 4, 4);
        // Subtracting from the size avoids overflow with a huge length. With 20 bytes left, 8 can
        // be data, so a length of 9 ends the walk.
        if (chunk.length > png.size() - chunk.data - 4)
            return false;
        chunks.push_back(chunk);
        if (chunk.Is("IEND"))
            return true;
        at = chunk.End();
    }
    return false;
}

} // namespace

std::optional<std::vector<PngChunks::Chunk>> PngChunks::Scan(std::span<const std::uint8_t> png) {
    std::vector<Chunk> chunks;
    if (!Walk(png, chunks))
        return std::nullopt;
    return chunks;
}

std::span<const std::uint8_t> PngChunks::FindData(std::span<const std::uint8_t> png,
                                                  std::string_view type) {
    std::vector<Chunk> chunks;
    Walk(png, chunks);
    for (const Chunk& chunk : chunks) {
        // The span points into the caller's bytes, which must outlive it. A chunk without data
        // looks the same as a missing one.
        if (chunk.Is(type))
            return png.subspan(chunk.data, chunk.length);
    }
    return {};
}

void PngChunks::Append(std::vector<std::uint8_t>& out, std::string_view type,
                       std::span<const std::uint8_t> data) {
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // PNG's checksum covers type and data but not the length, hence the start at typeAt.
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}
