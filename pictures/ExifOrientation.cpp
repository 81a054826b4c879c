/*
 * Reads, sets and adjusts orientation data in a JPEG held in memory by editing its EXIF bytes, so
 * the compressed picture itself is never touched. Each entry point scans the marker segments for a
 * layout, opens the TIFF block inside the EXIF segment, and goes through IFD0 to the entry it
 * needs. Lookups run on the input, which is never modified, while edits go to a copy that is
 * returned. Offsets found in the input hold in the copy because existing TIFF bytes are
 * overwritten in place and a new directory is appended behind them. Nothing is kept between calls.
 */
#include "pictures/ExifOrientation.h"

#include "pictures/JpegMarkers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kExifIfdTag = 0x8769;
constexpr std::uint16_t kPixelXDimensionTag = 0xA002;
constexpr std::uint16_t kPixelYDimensionTag = 0xA003;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeIfd = 13;
// Two bytes of tag, two of type, four of count and four of value or offset; this is where the +2,
// +4 and +8 used on entries below come from.
constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kTiffHeaderSize = 8;
// A marker segment's length field counts itself and cannot exceed 16 bits.
constexpr std::size_t kMaxSegmentLength = 0xFFFF;
constexpr std::array<std::uint8_t, 6> kExifSignature = {'E', 'x', 'i', 'f', 0, 0};

// Where the parts that matter lie in a JPEG file, as offsets into it.
struct JpegLayout {
    // The next three offsets mean something only when this is true; insertAt is for the case when
    // it is false.
    bool hasExif = false;
    std::size_t exifMarker = 0; // the 0xFF of the EXIF APP1 marker
    std::size_t tiffStart = 0;  // the TIFF header, right after "Exif\0\0"
    std::size_t tiffEnd = 0;    // the end of the APP1 segment
    std::size_t insertAt = 2;   // where a new APP1 goes: after SOI and any leading APP0
};

// nullopt when the file is no JPEG or a segment runs past the end of the file.
std::optional<JpegLayout> ScanMarkers(std::span<const std::uint8_t> jpeg) {
    const auto segments = JpegMarkers::Scan(jpeg);
    if (!segments)
        return std::nullopt;
    JpegLayout layout;
    bool onlyApp0SoFar = true;
    for (const auto& segment : *segments) {
        // An APP1 segment can carry other data, such as XMP, so the signature decides. Only the
        // first EXIF segment counts; later ones are passed over.
        if (segment.marker == 0xE1 && !layout.hasExif &&
            JpegMarkers::PayloadStartsWith(jpeg, segment, kExifSignature)) {
            layout.hasExif = true;
            layout.exifMarker = segment.start;
            layout.tiffStart = segment.payload + kExifSignature.size();
            layout.tiffEnd = segment.end;
        }
        // insertAt moves on only through an unbroken run of APP0 segments. One that follows any
        // other marker leaves it alone, so a new EXIF segment lands behind the leading JFIF data
        // and ahead of the rest.
        if (segment.marker == 0xE0 && onlyApp0SoFar)
            layout.insertAt = segment.end;
        else
            onlyApp0SoFar = false;
    }
    return layout;
}

// One image file directory: where its entries start and how many there are.
struct Ifd {
    std::size_t offset = 0;
    std::uint16_t count = 0;
    // The 2 skips the entry count that opens the directory. With offset 8 and one entry, the entry
    // is at 10 and the next-directory link at 22.
    std::size_t EntryAt(std::size_t index) const { return offset + 2 + index * kEntrySize; }
    std::size_t NextLinkAt() const { return EntryAt(count); }
};

// Reads and writes the TIFF block inside an EXIF segment, in the block's own byte order, with
// every access checked against the block's bounds.
struct TiffBlock {
    // A view of the caller's bytes, not a copy, so the block must not outlive them.
    std::span<const std::uint8_t> bytes;
    bool bigEndian = false;

    static std::optional<TiffBlock> Open(std::span<const std::uint8_t> bytes) {
        if (bytes.size() < kTiffHeaderSize)
            return std::nullopt;
        TiffBlock block{bytes, false};
        if (bytes[0] == 'M' && bytes[1] == 'M')
            block.bigEndian = true;
        else if (bytes[0] != 'I' || bytes[1] != 'I')
            return std::nullopt;
        // Read in the byte order just chosen, so a block whose order mark does not match its
        // contents is refused here too.
        if (block.U16(2) != 42)
            return std::nullopt;
        return block;
    }

    std::optional<std::uint32_t> Read(std::size_t at, std::size_t width) const {
        // Compared by subtraction, so that a huge offset from the file cannot wrap around as at +
        // width could.
        if (at > bytes.size() || bytes.size() - at < width)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // Takes the most significant byte first in either order: little-endian 12 01 is read
            // from its end and gives 0x0112.
            const std::uint8_t byte = bytes[at + (bigEndian ? i : width - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }
    std::optional<std::uint16_t> U16(std::size_t at) const {
        const auto value = Read(at, 2);
        return value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value))
                     : std::nullopt;
    }
    std::optional<std::uint32_t> U32(std::size_t at) const { return Read(at, 4); }

    // The directory at the offset, when all its entries and its next-IFD link lie in the block.
    std::optional<Ifd> OpenIfd(std::uint32_t offset) const {
        // A directory cannot start inside the 8-byte header; this also turns away a zero offset.
        if (offset < kTiffHeaderSize)
            return std::nullopt;
        const auto count = U16(offset);
        if (!count)
            return std::nullopt;
        const Ifd ifd{offset, *count};
        // The link lies behind the last entry, so being able to read it proves that all entries
        // are in bounds. FindEntry, the writers and the memcpy calls below rely on this.
        if (!U32(ifd.NextLinkAt()))
            return std::nullopt;
        return ifd;
    }
    std::optional<Ifd> OpenIfd0() const {
        const auto offset = U32(4);
        return offset ? OpenIfd(*offset) : std::nullopt;
    }

    std::optional<std::size_t> FindEntry(const Ifd& ifd, std::uint16_t tag) const {
        for (std::size_t i = 0; i < ifd.count; ++i) {
            // The search is linear and does not count on the entries being sorted; of duplicate
            // tags the first wins.
            if (U16(ifd.EntryAt(i)) == tag)
                return ifd.EntryAt(i);
        }
        return std::nullopt;
    }

    // The value of a one-value SHORT or LONG entry.
    std::optional<std::uint32_t> ReadInteger(std::size_t entry) const {
        const auto type = U16(entry + 2);
        if (U32(entry + 4) != 1u)
            return std::nullopt;
        // A SHORT occupies the first two of the four value bytes in both byte orders, so it is
        // read at entry + 8 with width 2.
        if (type == kTypeShort)
            return U16(entry + 8);
        if (type == kTypeLong)
            return U32(entry + 8);
        return std::nullopt;
    }

    // Only the byte order is taken from this block; the target is a separate buffer. The range is
    // not checked here, so the caller must pass a position already known to lie inside out.
    void Put(std::span<std::uint8_t> out, std::size_t at, std::uint32_t value,
             std::size_t width) const {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
            out[at + i] = static_cast<std::uint8_t>(value >> shift);
        }
    }

    // Writes a one-value integer entry's value, widening a SHORT to LONG where it must.
    void PutInteger(std::span<std::uint8_t> out, std::size_t entry, std::uint32_t value) const {
        // The type comes from the input bytes, not from out. A SHORT given 70000 becomes a LONG,
        // which still fits the entry's own four value bytes, so nothing has to move.
        if (U16(entry + 2) == kTypeShort && value <= 0xFFFF) {
            Put(out, entry + 8, value, 2);
            return;
        }
        Put(out, entry + 2, kTypeLong, 2);
        Put(out, entry + 8, value, 4);
    }
};

// A complete big-endian APP1 segment holding a single entry. Its length 0x22 is 34: 2 for the
// length itself, 6 for the signature, 8 for the header and 18 for the directory (2 + 12 + 4).
// Adding anything here means changing that length.
std::vector<std::uint8_t> MinimalExifSegment(int orientation) {
    const std::uint8_t value = static_cast<std::uint8_t>(orientation);
    return {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',   'i',  'f',  0,    0,    'M',  'M',
            0x00, 0x2A, 0,    0,    0,    8,     0x00, 0x01, 0x01, 0x12, 0x00, 0x03,
            0,    0,    0,    1,    0x00, value, 0,    0,    0,    0,    0,    0};
}

// A copy of IFD0 with an Orientation entry added in tag order, appended at the end of the TIFF
// block; the header is pointed at the copy. Everything else keeps its offset, so every value
// the old entries point at is still where they say.
std::optional<std::vector<std::uint8_t>> AddOrientationEntry(std::span<const std::uint8_t> jpeg,
                                                             const JpegLayout& layout,
                                                             const TiffBlock& tiff, const Ifd& ifd0,
                                                             int orientation) {
    // The count is stored in 16 bits, so one more entry would wrap it to 0.
    if (ifd0.count == 0xFFFF)
        return std::nullopt;
    const std::size_t tiffLength = layout.tiffEnd - layout.tiffStart;
    const std::size_t padding = tiffLength % 2; // TIFF offsets are even
    const std::size_t newIfdSize = 2 + (std::size_t{ifd0.count} + 1) * kEntrySize + 4;
    // Measured from behind the two marker bytes, because the length field counts itself but not
    // the marker.
    const std::size_t oldSegmentLength = layout.tiffEnd - (layout.exifMarker + 2);
    if (oldSegmentLength + padding + newIfdSize > kMaxSegmentLength)
        return std::nullopt;

    std::vector<std::uint8_t> block(padding + newIfdSize, 0);
    // Relative to the TIFF header, as all TIFF offsets are. For a 1001-byte block with 10 entries,
    // padding is 1, the new directory takes 2 + 11 * 12 + 4 = 138 bytes and starts at 1002.
    const std::size_t newIfdOffset = tiffLength + padding;
    tiff.Put(block, padding, ifd0.count + 1u, 2);
    std::size_t write = padding + 2;
    bool inserted = false;
    auto appendNewEntry = [&] {
        tiff.Put(block, write, kOrientationTag, 2);
        tiff.Put(block, write + 2, kTypeShort, 2);
        tiff.Put(block, write + 4, 1, 4);
        tiff.Put(block, write + 8, static_cast<std::uint32_t>(orientation), 2);
        write += kEntrySize;
        inserted = true;
    };
    for (std::size_t i = 0; i < ifd0.count; ++i) {
        const std::size_t entry = ifd0.EntryAt(i);
        // TIFF wants entries in ascending tag order, so the new one goes before the first higher
        // tag: between 0x0110 and 0x011A, for example.
        if (!inserted && tiff.U16(entry).value_or(0) > kOrientationTag)
            appendNewEntry();
        // Entries are copied raw, which is right because the copy keeps the block's byte order and
        // their offsets still count from the same header.
        std::memcpy(block.data() + write, tiff.bytes.data() + entry, kEntrySize);
        write += kEntrySize;
    }
    // Reached when no tag is higher, or when the directory was empty.
    if (!inserted)
        appendNewEntry();
    // Carries over the link to the next directory, so the chain behind IFD0 survives.
    std::memcpy(block.data() + write, tiff.bytes.data() + ifd0.NextLinkAt(), 4);

    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + layout.tiffEnd);
    out.insert(out.end(), block.begin(), block.end());
    out.insert(out.end(), jpeg.begin() + layout.tiffEnd, jpeg.end());
    const std::size_t newSegmentLength = oldSegmentLength + block.size();
    // JPEG lengths are big-endian whatever the TIFF block uses, so Put is not used here. In the
    // example above the length grows from 1009 to 1148, written as 04 7C.
    out[layout.exifMarker + 2] = static_cast<std::uint8_t>(newSegmentLength >> 8);
    out[layout.exifMarker + 3] = static_cast<std::uint8_t>(newSegmentLength);
    tiff.Put(std::span(out).subspan(layout.tiffStart), 4, static_cast<std::uint32_t>(newIfdOffset),
             4);
    return out;
}

std::optional<TiffBlock> OpenTiff(std::span<const std::uint8_t> jpeg, const JpegLayout& layout) {
    if (!layout.hasExif)
        return std::nullopt;
    return TiffBlock::Open(jpeg.subspan(layout.tiffStart, layout.tiffEnd - layout.tiffStart));
}

} // namespace

// Gives 1, the upright orientation, whenever the value is absent, unreadable or outside 1 to 8, so
// a caller cannot tell these cases from a picture stored upright.
int ExifOrientation::Read(std::span<const std::uint8_t> jpeg) {
    const auto layout = ScanMarkers(jpeg);
    if (!layout)
        return 1;
    const auto tiff = OpenTiff(jpeg, *layout);
    if (!tiff)
        return 1;
    const auto ifd0 = tiff->OpenIfd0();
    if (!ifd0)
        return 1;
    const auto entry = tiff->FindEntry(*ifd0, kOrientationTag);
    if (!entry || tiff->U16(*entry + 2) != kTypeShort || tiff->U32(*entry + 4).value_or(0) < 1)
        return 1;
    const int value = tiff->U16(*entry + 8).value_or(1);
    return value >= 1 && value <= 8 ? value : 1;
}

// Has three ways to store the value: insert a whole segment when there is no EXIF, append an
// enlarged IFD0 when the entry is missing, or overwrite the entry. Only the last keeps the file's
// size. An EXIF block that cannot be parsed gives nullopt rather than a second EXIF segment.
std::optional<std::vector<std::uint8_t>> ExifOrientation::Write(std::span<const std::uint8_t> jpeg,
                                                                int orientation) {
    if (orientation < 1 || orientation > 8)
        return std::nullopt;
    const auto layout = ScanMarkers(jpeg);
    if (!layout)
        return std::nullopt;
    if (!layout->hasExif) {
        std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + layout->insertAt);
        const auto segment = MinimalExifSegment(orientation);
        out.insert(out.end(), segment.begin(), segment.end());
        out.insert(out.end(), jpeg.begin() + layout->insertAt, jpeg.end());
        return out;
    }
    const auto tiff = OpenTiff(jpeg, *layout);
    if (!tiff)
        return std::nullopt;
    const auto ifd0 = tiff->OpenIfd0();
    if (!ifd0)
        return std::nullopt;
    const auto entry = tiff->FindEntry(*ifd0, kOrientationTag);
    if (!entry)
        return AddOrientationEntry(jpeg, *layout, *tiff, *ifd0, orientation);

    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.end());
    const auto tiffOut = std::span(out).subspan(layout->tiffStart);
    if (tiff->U16(*entry + 2) != kTypeShort || tiff->U32(*entry + 4) != 1u) {
        // A malformed entry is made a proper one in place.
        tiff->Put(tiffOut, *entry + 2, kTypeShort, 2);
        tiff->Put(tiffOut, *entry + 4, 1, 4);
        // Clears the half of the value field a SHORT does not use, where part of a LONG or an
        // offset may remain.
        tiff->Put(tiffOut, *entry + 10, 0, 2);
    }
    tiff->Put(tiffOut, *entry + 8, static_cast<std::uint32_t>(orientation), 2);
    return out;
}

// Makes the size tags and directory chain fit a picture whose sides are swapped; the Orientation
// entry is left as it is. Without usable EXIF there is nothing to adjust and a plain copy comes
// back, so nullopt means only that the markers could not be scanned.
std::optional<std::vector<std::uint8_t>>
ExifOrientation::PrepareForQuarterTurn(std::span<const std::uint8_t> jpeg) {
    const auto layout = ScanMarkers(jpeg);
    if (!layout)
        return std::nullopt;
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.end());
    const auto tiff = OpenTiff(jpeg, *layout);
    if (!tiff)
        return out;
    const auto ifd0 = tiff->OpenIfd0();
    if (!ifd0)
        return out;
    const auto tiffOut = std::span(out).subspan(layout->tiffStart);

    if (const auto pointer = tiff->FindEntry(*ifd0, kExifIfdTag)) {
        const auto type = tiff->U16(*pointer + 2);
        const auto offset = tiff->U32(*pointer + 8);
        const auto exifIfd = (type == kTypeLong || type == kTypeIfd) && offset
                                 ? tiff->OpenIfd(*offset)
                                 : std::nullopt;
        const auto xEntry = exifIfd ? tiff->FindEntry(*exifIfd, kPixelXDimensionTag) : std::nullopt;
        const auto yEntry = exifIfd ? tiff->FindEntry(*exifIfd, kPixelYDimensionTag) : std::nullopt;
        const auto xValue = xEntry ? tiff->ReadInteger(*xEntry) : std::nullopt;
        const auto yValue = yEntry ? tiff->ReadInteger(*yEntry) : std::nullopt;
        // Swapped only as a pair, since changing one alone would leave a wrong size. Both were
        // read beforehand, so 4000 by 3000 becomes 3000 by 4000 without the first write affecting
        // the second.
        if (xValue && yValue) {
            tiff->PutInteger(tiffOut, *xEntry, *yValue);
            tiff->PutInteger(tiffOut, *yEntry, *xValue);
        }
    }
    // In EXIF the directory linked after IFD0 describes the embedded thumbnail, which would still
    // show the picture unturned. A zero link ends the chain; the thumbnail's bytes stay, so no
    // offset changes. This happens whether or not the dimensions were found.
    tiff->Put(tiffOut, ifd0->NextLinkAt(), 0, 4);
    return out;
}
