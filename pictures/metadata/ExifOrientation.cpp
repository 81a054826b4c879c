#include "pictures/metadata/ExifOrientation.h"

#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/metadata/TiffBlock.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

using namespace tiff;

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kExifIfdTag = 0x8769;
constexpr std::uint16_t kPixelXDimensionTag = 0xA002;
constexpr std::uint16_t kPixelYDimensionTag = 0xA003;
constexpr std::uint16_t kDateTimeOriginalTag = 0x9003;
// "YYYY:MM:DD HH:MM:SS" and its terminating zero.
constexpr std::uint32_t kDateTimeLength = 20;
// A marker segment's length field counts itself and cannot exceed 16 bits.
constexpr std::size_t kMaxSegmentLength = 0xFFFF;
constexpr std::array<std::uint8_t, 6> kExifSignature = {'E', 'x', 'i', 'f', 0, 0};

// The TIFF bytes held by one APP1 segment, as offsets into the file.
struct TiffPiece {
    std::size_t start = 0;
    std::size_t length = 0;
};

// Where the parts that matter lie in a JPEG file, as offsets into it.
struct JpegLayout {
    bool hasExif = false;
    std::size_t exifMarker = 0; // the 0xFF of the EXIF APP1 marker
    // The TIFF block, right after "Exif\0\0": in the EXIF segment, and on in the segments that
    // continue it when it is too large for one (each again starting "Exif\0\0", but without a
    // TIFF header of its own). Offsets in the block count across all of them.
    std::vector<TiffPiece> pieces;
    std::size_t lastExifMarker = 0; // the 0xFF of the APP1 marker of the last piece
    std::size_t insertAt = 2;       // where a new APP1 goes: after SOI and any leading APP0
};

bool StartsWithTiffHeader(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 4> kIntel = {'I', 'I', 42, 0};
    static constexpr std::array<std::uint8_t, 4> kMotorola = {'M', 'M', 0, 42};
    return bytes.size() >= 4 && (std::equal(kIntel.begin(), kIntel.end(), bytes.begin()) ||
                                 std::equal(kMotorola.begin(), kMotorola.end(), bytes.begin()));
}

// nullopt when the file is no JPEG or a segment runs past the end of the file.
std::optional<JpegLayout> ScanMarkers(std::span<const std::uint8_t> jpeg) {
    const auto segments = JpegMarkers::Scan(jpeg);
    if (!segments)
        return std::nullopt;
    JpegLayout layout;
    bool onlyApp0SoFar = true;
    bool continuing = false; // the segment before was the EXIF segment or one continuing it
    for (const auto& segment : *segments) {
        const bool exifApp1 =
            segment.marker == 0xE1 && JpegMarkers::PayloadStartsWith(jpeg, segment, kExifSignature);
        const std::size_t tiffStart = segment.payload + kExifSignature.size();
        const TiffPiece piece{tiffStart, exifApp1 ? segment.end - tiffStart : 0};
        if (exifApp1 && continuing &&
            !StartsWithTiffHeader(jpeg.subspan(piece.start, piece.length))) {
            layout.pieces.push_back(piece);
            layout.lastExifMarker = segment.start;
        } else if (exifApp1 && !layout.hasExif) {
            layout.hasExif = true;
            layout.exifMarker = segment.start;
            layout.lastExifMarker = segment.start;
            layout.pieces.push_back(piece);
            continuing = true;
        } else {
            continuing = false;
        }
        if (segment.marker == 0xE0 && onlyApp0SoFar)
            layout.insertAt = segment.end;
        else
            onlyApp0SoFar = false;
    }
    return layout;
}

// The whole TIFF block, its pieces joined.
std::vector<std::uint8_t> GatherTiff(std::span<const std::uint8_t> jpeg, const JpegLayout& layout) {
    std::vector<std::uint8_t> tiff;
    for (const TiffPiece& piece : layout.pieces)
        tiff.insert(tiff.end(), jpeg.begin() + piece.start,
                    jpeg.begin() + piece.start + piece.length);
    return tiff;
}

// The file with the TIFF block put back into its pieces; bytes past the old block's end go at
// the end of the last piece. nullopt when that segment would grow past the 16-bit length.
std::optional<std::vector<std::uint8_t>> ScatterTiff(std::span<const std::uint8_t> jpeg,
                                                     const JpegLayout& layout,
                                                     std::span<const std::uint8_t> tiff) {
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.end());
    std::size_t from = 0;
    for (const TiffPiece& piece : layout.pieces) {
        std::memcpy(out.data() + piece.start, tiff.data() + from, piece.length);
        from += piece.length;
    }
    if (tiff.size() == from)
        return out;
    const TiffPiece& last = layout.pieces.back();
    const std::size_t lengthAt = layout.lastExifMarker + 2;
    const std::size_t newLength = last.start + last.length - lengthAt + (tiff.size() - from);
    if (newLength > kMaxSegmentLength)
        return std::nullopt;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(last.start + last.length),
               tiff.begin() + static_cast<std::ptrdiff_t>(from), tiff.end());
    out[lengthAt] = static_cast<std::uint8_t>(newLength >> 8);
    out[lengthAt + 1] = static_cast<std::uint8_t>(newLength);
    return out;
}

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
    if (ifd0.count == 0xFFFF)
        return std::nullopt;
    const std::size_t padding = tiff.bytes.size() % 2; // TIFF offsets are even
    const std::size_t newIfdOffset = tiff.bytes.size() + padding;
    std::vector<std::uint8_t> block(tiff.bytes.begin(), tiff.bytes.end());
    block.resize(newIfdOffset + 2 + (std::size_t{ifd0.count} + 1) * kEntrySize + 4, 0);
    tiff.Put(block, newIfdOffset, ifd0.count + 1u, 2);
    std::size_t write = newIfdOffset + 2;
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
        if (!inserted && tiff.U16(entry).value_or(0) > kOrientationTag)
            appendNewEntry();
        std::memcpy(block.data() + write, tiff.bytes.data() + entry, kEntrySize);
        write += kEntrySize;
    }
    if (!inserted)
        appendNewEntry();
    std::memcpy(block.data() + write, tiff.bytes.data() + ifd0.NextLinkAt(), 4);
    tiff.Put(block, 4, static_cast<std::uint32_t>(newIfdOffset), 4);
    return ScatterTiff(jpeg, layout, block);
}

// The EXIF pixel dimensions swapped and the embedded thumbnail (IFD1) unlinked, in the copy of
// the block.
void PrepareTiffForQuarterTurn(const TiffBlock& tiff, std::span<std::uint8_t> tiffOut) {
    const auto ifd0 = tiff.OpenIfd0();
    if (!ifd0)
        return;
    if (const auto pointer = tiff.FindEntry(*ifd0, kExifIfdTag)) {
        const auto type = tiff.U16(*pointer + 2);
        const auto offset = tiff.U32(*pointer + 8);
        const auto exifIfd = (type == kTypeLong || type == kTypeIfd) && offset
                                 ? tiff.OpenIfd(*offset)
                                 : std::nullopt;
        const auto xEntry = exifIfd ? tiff.FindEntry(*exifIfd, kPixelXDimensionTag) : std::nullopt;
        const auto yEntry = exifIfd ? tiff.FindEntry(*exifIfd, kPixelYDimensionTag) : std::nullopt;
        const auto xValue = xEntry ? tiff.ReadInteger(*xEntry) : std::nullopt;
        const auto yValue = yEntry ? tiff.ReadInteger(*yEntry) : std::nullopt;
        if (xValue && yValue) {
            tiff.PutInteger(tiffOut, *xEntry, *yValue);
            tiff.PutInteger(tiffOut, *yEntry, *xValue);
        }
    }
    tiff.Put(tiffOut, ifd0->NextLinkAt(), 0, 4);
}

int OrientationIn(const TiffBlock& tiff) {
    const auto ifd0 = tiff.OpenIfd0();
    if (!ifd0)
        return 1;
    const auto entry = tiff.FindEntry(*ifd0, kOrientationTag);
    if (!entry || tiff.U16(*entry + 2) != kTypeShort || tiff.U32(*entry + 4).value_or(0) < 1)
        return 1;
    const int value = tiff.U16(*entry + 8).value_or(1);
    return value >= 1 && value <= 8 ? value : 1;
}

} // namespace

int ExifOrientation::Read(std::span<const std::uint8_t> jpeg) {
    const auto layout = ScanMarkers(jpeg);
    if (!layout || !layout->hasExif)
        return 1;
    const auto bytes = GatherTiff(jpeg, *layout);
    const auto tiff = TiffBlock::Open(bytes);
    return tiff ? OrientationIn(*tiff) : 1;
}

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
    const auto bytes = GatherTiff(jpeg, *layout);
    const auto tiff = TiffBlock::Open(bytes);
    if (!tiff)
        return std::nullopt;
    const auto ifd0 = tiff->OpenIfd0();
    if (!ifd0)
        return std::nullopt;
    const auto entry = tiff->FindEntry(*ifd0, kOrientationTag);
    if (!entry)
        return AddOrientationEntry(jpeg, *layout, *tiff, *ifd0, orientation);

    std::vector<std::uint8_t> edited = bytes;
    if (tiff->U16(*entry + 2) != kTypeShort || tiff->U32(*entry + 4) != 1u) {
        // A malformed entry is made a proper one in place.
        tiff->Put(edited, *entry + 2, kTypeShort, 2);
        tiff->Put(edited, *entry + 4, 1, 4);
        tiff->Put(edited, *entry + 10, 0, 2);
    }
    tiff->Put(edited, *entry + 8, static_cast<std::uint32_t>(orientation), 2);
    return ScatterTiff(jpeg, *layout, edited);
}

std::optional<std::vector<std::uint8_t>>
ExifOrientation::PrepareForQuarterTurn(std::span<const std::uint8_t> jpeg) {
    const auto layout = ScanMarkers(jpeg);
    if (!layout)
        return std::nullopt;
    const std::vector<std::uint8_t> unchanged(jpeg.begin(), jpeg.end());
    if (!layout->hasExif)
        return unchanged;
    const auto bytes = GatherTiff(jpeg, *layout);
    const auto tiff = TiffBlock::Open(bytes);
    if (!tiff)
        return unchanged;
    std::vector<std::uint8_t> edited = bytes;
    PrepareTiffForQuarterTurn(*tiff, edited);
    return ScatterTiff(jpeg, *layout, edited);
}

std::optional<std::vector<std::uint8_t>>
ExifOrientation::Segments(std::span<const std::uint8_t> jpeg) {
    const auto layout = ScanMarkers(jpeg);
    if (!layout)
        return std::nullopt;
    if (!layout->hasExif)
        return std::vector<std::uint8_t>();
    const TiffPiece& last = layout->pieces.back();
    return std::vector<std::uint8_t>(jpeg.begin() + layout->exifMarker,
                                     jpeg.begin() + last.start + last.length);
}

std::optional<std::vector<std::uint8_t>>
ExifOrientation::ReplaceSegments(std::span<const std::uint8_t> jpeg,
                                 std::span<const std::uint8_t> segments) {
    const auto layout = ScanMarkers(jpeg);
    if (!layout)
        return std::nullopt;
    // The continuing segments follow the first one directly, so the old ones are one run.
    std::size_t from = layout->insertAt;
    std::size_t to = layout->insertAt;
    if (layout->hasExif) {
        from = layout->exifMarker;
        to = layout->pieces.back().start + layout->pieces.back().length;
    }
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + from);
    out.insert(out.end(), segments.begin(), segments.end());
    out.insert(out.end(), jpeg.begin() + to, jpeg.end());
    return out;
}

int ExifOrientation::ReadExif(std::span<const std::uint8_t> exif) {
    const auto tiff = TiffBlock::Open(WithoutExifHeader(exif));
    return tiff ? OrientationIn(*tiff) : 1;
}

std::vector<std::uint8_t> ExifOrientation::UprightExif(std::span<const std::uint8_t> exif,
                                                       bool quarterTurn) {
    std::vector<std::uint8_t> out(exif.begin(), exif.end());
    const auto body = WithoutExifHeader(exif);
    const auto tiff = TiffBlock::Open(body);
    if (!tiff)
        return out;
    const auto tiffOut = std::span(out).subspan(exif.size() - body.size());
    if (const auto ifd0 = tiff->OpenIfd0()) {
        const auto entry = tiff->FindEntry(*ifd0, kOrientationTag);
        // Whatever OrientationIn reads as the orientation (the first value of any SHORT entry)
        // becomes 1: a count past 1 must not leave the old turn in force.
        if (entry && tiff->U16(*entry + 2) == kTypeShort && tiff->U32(*entry + 4).value_or(0) >= 1)
            tiff->Put(tiffOut, *entry + 8, 1, 2);
    }
    if (quarterTurn)
        PrepareTiffForQuarterTurn(*tiff, tiffOut);
    return out;
}

std::optional<std::string> ExifOrientation::ReadDateTaken(std::span<const std::uint8_t> jpeg) {
    std::vector<std::uint8_t> bytes;
    // A camera RAW that is a TIFF file is its EXIF block from its first byte.
    if (TiffBlock::Open(jpeg)) {
        bytes.assign(jpeg.begin(), jpeg.end());
    } else {
        const auto layout = ScanMarkers(jpeg);
        if (!layout || !layout->hasExif)
            return std::nullopt;
        bytes = GatherTiff(jpeg, *layout);
    }
    const auto tiff = TiffBlock::Open(bytes);
    const auto ifd0 = tiff ? tiff->OpenIfd0() : std::nullopt;
    const auto pointer = ifd0 ? tiff->FindEntry(*ifd0, kExifIfdTag) : std::nullopt;
    if (!pointer)
        return std::nullopt;
    const auto type = tiff->U16(*pointer + 2);
    const auto offset = tiff->U32(*pointer + 8);
    const auto exifIfd =
        (type == kTypeLong || type == kTypeIfd) && offset ? tiff->OpenIfd(*offset) : std::nullopt;
    const auto entry = exifIfd ? tiff->FindEntry(*exifIfd, kDateTimeOriginalTag) : std::nullopt;
    if (!entry || tiff->U16(*entry + 2) != kTypeAscii)
        return std::nullopt;
    // Some writers leave out the terminating zero.
    const auto count = tiff->U32(*entry + 4);
    const auto at = tiff->U32(*entry + 8);
    if (!count || *count < kDateTimeLength - 1 || !at || *at > bytes.size() ||
        bytes.size() - *at < kDateTimeLength - 1)
        return std::nullopt;
    std::string date(bytes.begin() + *at, bytes.begin() + *at + (kDateTimeLength - 1));
    static constexpr std::string_view kForm = "dddd:dd:dd dd:dd:dd";
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if (kForm[i] == 'd' ? !digit : date[i] != kForm[i])
            return std::nullopt;
    }
    if (date.starts_with("0000"))
        return std::nullopt;
    return date;
}

std::span<const std::uint8_t>
ExifOrientation::WithoutExifHeader(std::span<const std::uint8_t> exif) {
    if (exif.size() >= kExifSignature.size() &&
        std::equal(kExifSignature.begin(), kExifSignature.end(), exif.begin()))
        return exif.subspan(kExifSignature.size());
    return exif;
}
