/*
 * Finds the pictures stored behind a JPEG's primary picture and puts the file together again when
 * the primary or those pictures have changed. Read walks the markers to the primary's EOI, then
 * takes from its MPF index the entries that point at JPEGs behind it. Reassemble needs that Layout
 * together with the same old file: it builds the new trailer, corrects the lengths in the XMP, and
 * then rewrites the MPF entries. That order matters, because a changed XMP segment can move the
 * MPF header from which the offsets are counted.
 */
#include "pictures/jpeg/JpegPictures.h"

#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/metadata/TiffBlock.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

using namespace tiff;

constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kApp2 = 0xE2;
constexpr std::uint16_t kMpEntryTag = 0xB002;
constexpr std::size_t kMpEntrySize = 16;
constexpr std::string_view kMpfId("MPF\0", 4);
constexpr std::string_view kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::size_t kMaxSegmentLength = 0xFFFF;

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// One past the EOI that ends the first picture: its scans' entropy-coded data skipped, where a
// 0xFF is followed by 0 (a stuffed byte), a restart marker or another 0xFF (fill).
std::optional<std::size_t> PrimaryEnd(std::span<const std::uint8_t> jpeg) {
    const auto segments = JpegMarkers::Scan(jpeg);
    if (!segments)
        return std::nullopt;
    // Scan stops before SOS or EOI, so the walk goes on behind the last segment it found, or right
    // behind SOI when there is none.
    std::size_t at = segments->empty() ? 2 : segments->back().end;
    while (at + 1 < jpeg.size()) {
        if (jpeg[at] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return at + 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 4 > jpeg.size())
            return std::nullopt;
        // Besides SOS this passes over the segments that may stand between scans, such as new
        // Huffman tables. A length that leads past the end stops the outer loop, and the result is
        // nullopt.
        at += 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
        if (marker != 0xDA)
            continue;
        // Stops at the 0xFF of the next real marker: FF 00, FF FF and FF D0 to FF D7 are stepped
        // over, while FF C4 or FF D9 goes back to the outer loop. A progressive file comes through
        // here once for each scan.
        while (at + 1 < jpeg.size()) {
            const std::uint8_t next = jpeg[at + 1];
            if (jpeg[at] == 0xFF && next != 0 && next != 0xFF && (next < 0xD0 || next > 0xD7))
                break;
            ++at;
        }
    }
    return std::nullopt;
}

// The MPF index of a primary: where its TIFF header lies in the file, and each entry's place.
struct MpfIndex {
    // Counted from the start of the file, while the MPF offsets count from this place.
    std::size_t header = 0;
    std::size_t headerSize = 0;
    std::vector<std::size_t> entries; // offsets of the 16-byte entries from the header
};

// The first APP2 segment with the MPF identifier decides: if its index cannot be read, the result
// is nullopt and no later segment is tried.
std::optional<MpfIndex> FindMpf(std::span<const std::uint8_t> jpeg) {
    const auto segments = JpegMarkers::Scan(jpeg);
    if (!segments)
        return std::nullopt;
    for (const auto& segment : *segments) {
        if (segment.marker != kApp2 ||
            !JpegMarkers::PayloadStartsWith(jpeg, segment, AsBytes(kMpfId)))
            continue;
        MpfIndex index;
        index.header = segment.payload + kMpfId.size();
        index.headerSize = segment.end - index.header;
        const auto block = TiffBlock::Open(jpeg.subspan(index.header, index.headerSize));
        const auto ifd = block ? block->OpenIfd0() : std::nullopt;
        const auto entry = ifd ? block->FindEntry(*ifd, kMpEntryTag) : std::nullopt;
        if (!entry)
            return std::nullopt;
        // In a TIFF directory entry the count is at byte 4 and the value's offset at byte 8. The
        // count here is in bytes, so 32 at offset 50 means two entries, at 50 and 66.
        const auto count = block->U32(*entry + 4).value_or(0);
        const auto offset = block->U32(*entry + 8).value_or(0);
        // The room left is compared with the count instead of adding offset and count, so large
        // values from the file cannot overflow. It also keeps each entry's 16 bytes inside the
        // segment.
        if (count % kMpEntrySize != 0 || offset > index.headerSize ||
            index.headerSize - offset < count)
            return std::nullopt;
        for (std::size_t at = offset; at < offset + count; at += kMpEntrySize)
            index.entries.push_back(at);
        return index;
    }
    return std::nullopt;
}

struct MpEntry {
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// The index must come from FindMpf on the same bytes: Open succeeded on them there, so the block
// is used without a check.
MpEntry ReadEntry(std::span<const std::uint8_t> jpeg, const MpfIndex& index, std::size_t entry) {
    const auto block = TiffBlock::Open(jpeg.subspan(index.header, index.headerSize));
    return {block->U32(entry + 4).value_or(0), block->U32(entry + 8).value_or(0)};
}

// Google's Container directory gives each item's length in the XMP: a length that was the old
// size of a picture becomes its new one, item by item in file order.
void SetContainerLengths(std::vector<std::uint8_t>& primary,
                         const std::vector<std::pair<std::size_t, std::size_t>>& sizes) {
    const auto segments = JpegMarkers::Scan(primary);
    if (!segments)
        return;
    for (const auto& segment : *segments) {
        if (segment.marker != kApp1 ||
            !JpegMarkers::PayloadStartsWith(primary, segment, AsBytes(kXmpId)))
            continue;
        const std::size_t from = segment.payload + kXmpId.size();
        std::string packet(primary.begin() + static_cast<std::ptrdiff_t>(from),
                           primary.begin() + static_cast<std::ptrdiff_t>(segment.end));
        // The search goes on behind the last replacement, so two pictures of the same old size get
        // one item each. If both were 5000 bytes, the second search does not find the first item
        // again. A size that is not found leaves the search where it was.
        std::size_t searchFrom = 0;
        bool changed = false;
        for (const auto& [oldSize, newSize] : sizes) {
            const std::string old = "Item:Length=\"" + std::to_string(oldSize) + "\"";
            const auto at = packet.find(old, searchFrom);
            if (at == std::string::npos)
                continue;
            const std::string now = "Item:Length=\"" + std::to_string(newSize) + "\"";
            packet.replace(at, old.size(), now);
            searchFrom = at + now.size();
            changed = changed || oldSize != newSize;
        }
        // New numbers may have more or fewer digits (9990 to 10010 adds one), so the segment's
        // length is worked out again and the segment rebuilt. If no length changed, or the packet
        // no longer fits a segment, the primary is left as it was.
        const std::size_t length = 2 + kXmpId.size() + packet.size();
        if (!changed || length > kMaxSegmentLength)
            return;
        std::vector<std::uint8_t> rebuilt = {0xFF, kApp1, static_cast<std::uint8_t>(length >> 8),
                                             static_cast<std::uint8_t>(length)};
        rebuilt.insert(rebuilt.end(), kXmpId.begin(), kXmpId.end());
        rebuilt.insert(rebuilt.end(), packet.begin(), packet.end());
        primary.erase(primary.begin() + static_cast<std::ptrdiff_t>(segment.start),
                      primary.begin() + static_cast<std::ptrdiff_t>(segment.end));
        primary.insert(primary.begin() + static_cast<std::ptrdiff_t>(segment.start),
                       rebuilt.begin(), rebuilt.end());
        // The scanned offsets behind this segment no longer hold after the rebuild, and just the
        // first XMP segment is handled.
        return;
    }
}

} // namespace

std::optional<JpegPictures::Layout> JpegPictures::Read(std::span<const std::uint8_t> jpeg) {
    const auto end = PrimaryEnd(jpeg);
    if (!end)
        return std::nullopt;
    Layout layout;
    layout.primaryEnd = *end;
    // A primary without a readable index is no failure: the layout then has its end and no
    // secondaries.
    const auto index = FindMpf(jpeg.first(*end));
    if (!index)
        return layout;
    for (const std::size_t entry : index->entries) {
        const MpEntry mp = ReadEntry(jpeg, *index, entry);
        // With the header at 200 and an offset of 9800 the picture starts at 10000; behind a
        // primary that ends at 9500 it is stored with start 500. An offset of 0 stands for the
        // primary itself. The size of at least 2, checked against the bytes left, makes both SOI
        // bytes readable.
        const std::size_t start = index->header + mp.offset;
        // Only a JPEG is turned with the primary; anything else the index names is trailer.
        if (mp.offset == 0 || mp.size < 2 || start < *end || start > jpeg.size() ||
            jpeg.size() - start < mp.size || jpeg[start] != 0xFF || jpeg[start + 1] != 0xD8)
            continue;
        layout.secondaries.push_back({start - *end, mp.size});
    }
    // Reassemble copies the trailer from front to back and relies on this order. It also lets the
    // overlap check compare neighbours alone; two entries naming the same picture count as an
    // overlap.
    std::sort(layout.secondaries.begin(), layout.secondaries.end(),
              [](const Secondary& a, const Secondary& b) { return a.start < b.start; });
    // Pictures that overlap are no pictures of their own: the trailer stays as it is.
    for (std::size_t i = 1; i < layout.secondaries.size(); ++i) {
        if (layout.secondaries[i].start <
            layout.secondaries[i - 1].start + layout.secondaries[i - 1].size) {
            layout.secondaries.clear();
            break;
        }
    }
    return layout;
}

std::optional<std::vector<std::uint8_t>>
JpegPictures::Reassemble(std::span<const std::uint8_t> primary,
                         std::span<const std::uint8_t> oldFile, const Layout& layout,
                         const std::vector<std::vector<std::uint8_t>>& secondaries) {
    // The layout must come from Read on this old file, and there must be one byte vector for each
    // of its secondaries, as they are paired by index without a check.
    const auto trailer = oldFile.subspan(layout.primaryEnd);
    // The new trailer, and where each old position in it went.
    std::vector<std::uint8_t> newTrailer;
    std::vector<std::pair<std::size_t, std::size_t>> sizes;
    std::vector<std::size_t> newStarts;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < layout.secondaries.size(); ++i) {
        const Secondary& old = layout.secondaries[i];
        newTrailer.insert(newTrailer.end(), trailer.begin() + static_cast<std::ptrdiff_t>(copied),
                          trailer.begin() + static_cast<std::ptrdiff_t>(old.start));
        // Taken after the bytes before the picture are copied and before its own, so it is the
        // picture's start in the new trailer.
        newStarts.push_back(newTrailer.size());
        newTrailer.insert(newTrailer.end(), secondaries[i].begin(), secondaries[i].end());
        sizes.emplace_back(old.size, secondaries[i].size());
        copied = old.start + old.size;
    }
    newTrailer.insert(newTrailer.end(), trailer.begin() + static_cast<std::ptrdiff_t>(copied),
                      trailer.end());
    // Maps a start in the old trailer to the new one. If 50 bytes at 100 are replaced by 70, then
    // 100 stays 100 and 200 becomes 220. If they are replaced by 30, the unsigned shift wraps, and
    // adding it wraps back to 180. Each shift already includes those of the pictures before it.
    const auto moved = [&](std::size_t oldStart) {
        std::size_t shift = 0;
        for (std::size_t i = 0; i < layout.secondaries.size(); ++i) {
            const Secondary& old = layout.secondaries[i];
            if (old.start == oldStart)
                return newStarts[i];
            if (old.start < oldStart)
                shift = newStarts[i] + sizes[i].second - (old.start + old.size);
        }
        return oldStart + shift;
    };

    std::vector<std::uint8_t> out(primary.begin(), primary.end());
    SetContainerLengths(out, sizes);
    const auto oldIndex = FindMpf(oldFile.first(layout.primaryEnd));
    const auto newIndex = FindMpf(out);
    // Entries are matched by their position in both indexes, so the new primary must still have an
    // index with as many entries as the old one. When neither has one, the MPF step is skipped.
    if (oldIndex.has_value() != newIndex.has_value() ||
        (oldIndex && oldIndex->entries.size() != newIndex->entries.size()))
        return std::nullopt;
    if (newIndex) {
        const auto block =
            TiffBlock::Open(std::span(out).subspan(newIndex->header, newIndex->headerSize));
        // This view points into out, which must not change size while entries are written. The
        // trailer is therefore appended after the loop, and until then out.size() is the length of
        // the primary alone.
        const auto entrySpan = std::span(out).subspan(newIndex->header, newIndex->headerSize);
        for (std::size_t i = 0; i < newIndex->entries.size(); ++i) {
            const MpEntry old = ReadEntry(oldFile, *oldIndex, oldIndex->entries[i]);
            const std::size_t entry = newIndex->entries[i];
            const std::size_t oldStart = oldIndex->header + old.offset;
            if (old.offset == 0) {
                // The primary: its size is the whole picture up to its EOI.
                block->Put(entrySpan, entry + 4, static_cast<std::uint32_t>(out.size()), 4);
                continue;
            }
            // An entry that points into the primary or past the end of the file keeps the values
            // the new primary has for it.
            if (oldStart < layout.primaryEnd || oldStart - layout.primaryEnd > trailer.size())
                continue;
            const std::size_t trailerStart = moved(oldStart - layout.primaryEnd);
            // With a new primary of 9600 bytes, a picture at 500 in the trailer and the header at
            // 200, the offset is 9900. The field has 32 bits, so a larger result fails the whole
            // rebuild.
            const std::size_t offset = out.size() + trailerStart - newIndex->header;
            if (offset > 0xFFFFFFFFu)
                return std::nullopt;
            block->Put(entrySpan, entry + 8, static_cast<std::uint32_t>(offset), 4);
            // The size is rewritten for the layout's secondaries; an entry naming something else
            // in the trailer gets its new offset and keeps its size.
            for (std::size_t s = 0; s < layout.secondaries.size(); ++s) {
                if (layout.secondaries[s].start == oldStart - layout.primaryEnd)
                    block->Put(entrySpan, entry + 4, static_cast<std::uint32_t>(sizes[s].second),
                               4);
            }
        }
    }
    out.insert(out.end(), newTrailer.begin(), newTrailer.end());
    return out;
}
