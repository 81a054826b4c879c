/*
 * Reads the EXIF, XMP and IPTC blocks out of a JPEG held in memory and writes new ones into a copy
 * of it. Read and Write both go from JpegMarkers::Scan to Classify, which sorts the metadata
 * segments into a Layout. Read joins their payloads; Write turns each given block into segments
 * and records them as Edits. Edits hold offsets into the input, so they are gathered first, then
 * sorted and spliced in one pass. If more pictures lie behind the primary, JpegPictures then
 * brings their index up to date. ReadHead loads enough of a file from disk for Read to work on.
 */
#include "pictures/jpeg/JpegMetadata.h"

#include "pictures/files/FileOperations.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/jpeg/JpegPictures.h"
#include "pictures/metadata/PhotoshopResources.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

namespace {

constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kApp13 = 0xED;
constexpr std::size_t kMaxSegmentLength = 0xFFFF; // counts the two length bytes
constexpr std::array<std::uint8_t, 6> kExifId = {'E', 'x', 'i', 'f', 0, 0};
// The explicit length of 29 takes in the zero byte that ends the identifier. A view made from the
// literal alone would stop before it, and the zero would end up in the packet.
constexpr std::string_view kXmpIdText("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kPhotoshopIdText("Photoshop 3.0\0", 14);
// Metadata segments hold at most 64 KB each; a file whose image data starts later than this is
// no picture Vel reads captions from.
constexpr std::size_t kMaxHead = std::size_t{16} << 20;
// ReadHead doubles from here: 128 KB, 256 KB, 512 KB and so on up to kMaxHead.
constexpr std::size_t kFirstHeadRead = std::size_t{128} << 10;

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// II is the little-endian and MM the big-endian form. Classify uses this to tell a new EXIF block
// from the continuation of the one before; fewer than four bytes are no header.
bool IsTiffHeader(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 &&
           ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
            (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42));
}

using Segment = JpegMarkers::Segment;

// The segments of each family, in file order.
struct Layout {
    std::vector<Segment> exif; // the EXIF segment and those continuing it
    // The first XMP segment of the file; later ones are neither read nor replaced.
    std::optional<Segment> xmp;
    std::vector<Segment> photoshop;
    // Where EXIF goes in a file without it: behind the two SOI bytes, or behind the last APP0 of
    // an unbroken run at the start.
    std::size_t afterLeadingApp0 = 2;
};

Layout Classify(std::span<const std::uint8_t> jpeg, const std::vector<Segment>& segments) {
    Layout layout;
    bool leading = true;
    bool continuing = false;
    for (const Segment& segment : segments) {
        const bool exif =
            segment.marker == kApp1 && JpegMarkers::PayloadStartsWith(jpeg, segment, kExifId);
        bool taken = false;
        if (exif) {
            const auto tiff = jpeg.subspan(segment.payload + kExifId.size(),
                                           segment.end - segment.payload - kExifId.size());
            // The first EXIF segment is taken whatever follows its identifier. A later one is
            // taken if it comes directly after a taken one and has no TIFF header of its own. So
            // an Exif segment opening with II and a next one with bare data form one block, while
            // a next one that opens with MM or II again is left alone.
            taken = layout.exif.empty() || (continuing && !IsTiffHeader(tiff));
            if (taken)
                layout.exif.push_back(segment);
        }
        // A segment of another kind ends the run, so a headerless EXIF segment behind it is not
        // joined.
        continuing = taken;
        if (segment.marker == kApp1 && !layout.xmp &&
            JpegMarkers::PayloadStartsWith(jpeg, segment, AsBytes(kXmpIdText)))
            layout.xmp = segment;
        if (segment.marker == kApp13 &&
            JpegMarkers::PayloadStartsWith(jpeg, segment, AsBytes(kPhotoshopIdText)))
            layout.photoshop.push_back(segment);
        if (leading && segment.marker == kApp0)
            layout.afterLeadingApp0 = segment.end;
        else
            leading = false;
    }
    return layout;
}

// The segment must have matched an identifier of idLength bytes, as those in a Layout have; with a
// shorter payload the unsigned subtraction would wrap.
std::span<const std::uint8_t> PayloadAfter(std::span<const std::uint8_t> jpeg,
                                           const Segment& segment, std::size_t idLength) {
    return jpeg.subspan(segment.payload + idLength, segment.end - segment.payload - idLength);
}

std::vector<std::uint8_t> JoinPayloads(std::span<const std::uint8_t> jpeg,
                                       const std::vector<Segment>& segments, std::size_t idLength) {
    std::vector<std::uint8_t> joined;
    for (const Segment& segment : segments) {
        const auto payload = PayloadAfter(jpeg, segment, idLength);
        joined.insert(joined.end(), payload.begin(), payload.end());
    }
    return joined;
}

// The length field counts itself, the identifier and the payload, but not the 0xFF and the marker.
// Six identifier bytes and 100 of payload give 108, stored high byte first as 00 6C. Just 16 bits
// are stored, so callers have to keep the sum within kMaxSegmentLength.
void AppendSegment(std::vector<std::uint8_t>& out, std::uint8_t marker,
                   std::span<const std::uint8_t> id, std::span<const std::uint8_t> payload) {
    const std::size_t length = 2 + id.size() + payload.size();
    out.push_back(0xFF);
    out.push_back(marker);
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), id.begin(), id.end());
    out.insert(out.end(), payload.begin(), payload.end());
}

// The EXIF block in APP1 segments: one where it fits, else in as many as the file had (each
// holding as much as its old one did, as readers join them where they are) and as many more
// continuing ones as the rest needs. nullopt when a file of one segment outgrows it.
std::optional<std::vector<std::uint8_t>> ExifSegments(const std::vector<Segment>& existing,
                                                      std::span<const std::uint8_t> tiff) {
    // 65535 less two length bytes and six of identifier leaves 65527 bytes of TIFF data.
    constexpr std::size_t kMaxPiece = kMaxSegmentLength - 2 - kExifId.size();
    std::vector<std::uint8_t> out;
    if (existing.size() <= 1) {
        if (tiff.size() > kMaxPiece)
            return std::nullopt;
        AppendSegment(out, kApp1, kExifId, tiff);
        return out;
    }
    std::size_t at = 0;
    for (std::size_t i = 0; at < tiff.size(); ++i) {
        // The last old segment and those beyond it may be filled up to the maximum. With old
        // segments holding 60000 and 30000 bytes, a new block of 100000 is cut into 60000 and
        // 40000; one of 50000 needs a single piece, and the loop ends there.
        const std::size_t held = i + 1 < existing.size()
                                     ? existing[i].end - existing[i].payload - kExifId.size()
                                     : kMaxPiece;
        const std::size_t size = std::min(held, tiff.size() - at);
        AppendSegment(out, kApp1, kExifId, tiff.subspan(at, size));
        at += size;
    }
    return out;
}

// One replacement of the original file's bytes [from, to) (an insertion when equal); `order`
// keeps insertions at one place in the order EXIF, XMP, IPTC.
struct Edit {
    std::size_t from = 0;
    std::size_t to = 0;
    int order = 0;
    std::vector<std::uint8_t> bytes;
};

// All new bytes of a family go where its first segment was, and its other segments are cut out by
// edits without bytes. Segments of other kinds that lay between them stay. A family the file lacks
// becomes an insertion at the anchor.
void PlaceFamily(std::vector<Edit>& edits, const std::vector<Segment>& existing, std::size_t anchor,
                 int order, std::vector<std::uint8_t> bytes) {
    if (existing.empty()) {
        edits.push_back({anchor, anchor, order, std::move(bytes)});
        return;
    }
    edits.push_back({existing.front().start, existing.front().end, order, std::move(bytes)});
    for (std::size_t i = 1; i < existing.size(); ++i)
        edits.push_back({existing[i].start, existing[i].end, order, {}});
}

} // namespace

std::optional<MetadataContents> JpegMetadata::Read(std::span<const std::uint8_t> jpeg) {
    const auto segments = JpegMarkers::Scan(jpeg);
    if (!segments)
        return std::nullopt;
    const Layout layout = Classify(jpeg, *segments);
    MetadataContents contents;
    if (!layout.exif.empty()) {
        contents.blocks.exif = JoinPayloads(jpeg, layout.exif, kExifId.size());
    }
    if (layout.xmp) {
        const auto packet = PayloadAfter(jpeg, *layout.xmp, kXmpIdText.size());
        contents.blocks.xmp = std::string(packet.begin(), packet.end());
    }
    if (!layout.photoshop.empty()) {
        const auto blob = JoinPayloads(jpeg, layout.photoshop, kPhotoshopIdText.size());
        auto iptc = PhotoshopResources::FindIptc(blob);
        // Broken Photoshop resources do not fail the read: EXIF and XMP are still returned, and
        // this flag tells the caller about the IPTC.
        contents.iptcBroken = !iptc.valid;
        contents.blocks.iptc = std::move(iptc.records);
    }
    return contents;
}

std::optional<std::vector<std::uint8_t>> JpegMetadata::Write(std::span<const std::uint8_t> jpeg,
                                                             const MetadataBlocks& blocks) {
    const auto segments = JpegMarkers::Scan(jpeg);
    if (!segments)
        return std::nullopt;
    const Layout layout = Classify(jpeg, *segments);
    std::vector<Edit> edits;

    const std::size_t exifAnchor = layout.afterLeadingApp0;
    if (blocks.exif) {
        auto segments = ExifSegments(layout.exif, *blocks.exif);
        if (!segments)
            return std::nullopt;
        PlaceFamily(edits, layout.exif, exifAnchor, 0, std::move(*segments));
    }
    // Without EXIF in the file this is the EXIF anchor itself, so both insertions may share one
    // offset; Edit::order then puts EXIF first.
    const std::size_t xmpAnchor = layout.exif.empty() ? exifAnchor : layout.exif.back().end;
    if (blocks.xmp) {
        // XMP has to fit one segment, which leaves 65504 bytes for the packet. A longer one fails
        // the whole write, whatever the other blocks are.
        if (kXmpIdText.size() + blocks.xmp->size() > kMaxSegmentLength - 2)
            return std::nullopt;
        std::vector<std::uint8_t> segment;
        AppendSegment(segment, kApp1, AsBytes(kXmpIdText), AsBytes(*blocks.xmp));
        std::vector<Segment> existing;
        if (layout.xmp)
            existing.push_back(*layout.xmp);
        PlaceFamily(edits, existing, xmpAnchor, 1, std::move(segment));
    }
    const std::size_t iptcAnchor = layout.xmp ? layout.xmp->end : xmpAnchor;
    if (blocks.iptc) {
        // The IPTC records are one resource among others in the blob, so the old segments are
        // joined and handed over whole. A file without them gives an empty blob.
        const auto blob = JoinPayloads(jpeg, layout.photoshop, kPhotoshopIdText.size());
        const auto withIptc = PhotoshopResources::WithIptc(blob, *blocks.iptc);
        if (!withIptc)
            return std::nullopt;
        const std::vector<std::uint8_t>& newBlob = *withIptc;
        constexpr std::size_t kChunk = kMaxSegmentLength - 2 - kPhotoshopIdText.size();
        std::vector<std::uint8_t> segments;
        // A resource may be cut anywhere, as Read joins the segments again. A blob of 100000 bytes
        // becomes 65519 and 34481; an empty one gives no segments, and the old ones are simply
        // removed.
        for (std::size_t at = 0; at < newBlob.size(); at += kChunk) {
            const std::size_t size = std::min(kChunk, newBlob.size() - at);
            AppendSegment(segments, kApp13, AsBytes(kPhotoshopIdText),
                          std::span(newBlob).subspan(at, size));
        }
        PlaceFamily(edits, layout.photoshop, iptcAnchor, 2, std::move(segments));
    }

    // Inserting EXIF at offset 20 where an XMP segment from 20 to 500 is replaced gives two edits
    // with the same start; the order writes EXIF before the XMP.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.from != b.from ? a.from < b.from : a.order < b.order;
    });
    std::vector<std::uint8_t> out;
    std::size_t grows = 0;
    for (const Edit& edit : edits)
        grows += edit.bytes.size();
    out.reserve(jpeg.size() + grows);
    std::size_t copied = 0;
    for (const Edit& edit : edits) {
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(copied),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(edit.from));
        out.insert(out.end(), edit.bytes.begin(), edit.bytes.end());
        // The next copy from the input starts here, which drops the replaced bytes. For an
        // insertion from and to are equal, so nothing is dropped.
        copied = edit.to;
    }
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(copied), jpeg.end());
    // The pictures after the primary (a gain map) stay where they were behind it, but the MPF
    // index counts from inside the primary, which changed.
    const auto pictures = JpegPictures::Read(jpeg);
    // If no end of the primary is found, the spliced file is still returned as it is.
    if (!pictures || pictures->secondaries.empty())
        return out;
    std::vector<std::vector<std::uint8_t>> same;
    for (const auto& secondary : pictures->secondaries) {
        const auto bytes = jpeg.subspan(pictures->primaryEnd + secondary.start, secondary.size);
        same.emplace_back(bytes.begin(), bytes.end());
    }
    // The bytes behind the primary were copied unchanged, so their count gives its new end. With
    // 1000 bytes before, 200 of them behind the primary, and 1050 now, the primary ends at 850.
    const std::size_t primaryEnd = out.size() - (jpeg.size() - pictures->primaryEnd);
    return JpegPictures::Reassemble(std::span(out).first(primaryEnd), jpeg, *pictures, same);
}

int JpegMetadata::ReadHead(const std::string& path, std::vector<std::uint8_t>& head) {
    std::size_t wanted = kFirstHeadRead;
    for (;;) {
        if (const int code = ReadFileStart(path, head, wanted))
            return code;
        // Walks the segments by their lengths alone; Read checks them properly.
        std::size_t position = 2;
        // A file that does not open with SOI counts as complete, so no more of it is loaded and 0
        // is returned.
        bool complete = head.size() < 2 || head[0] != 0xFF || head[1] != 0xD8;
        while (!complete && position + 4 <= head.size()) {
            if (head[position] != 0xFF) {
                // A stray byte, as Scan passes over it.
                ++position;
                continue;
            }
            const std::uint8_t marker = head[position + 1];
            if (marker == 0xFF) {
                ++position;
                continue;
            }
            // These markers have no length field. SOS and EOI end the walk; the others are stepped
            // over by their two bytes.
            if (marker == 0xDA || marker == 0xD9 || marker == 0x01 ||
                (marker >= 0xD0 && marker <= 0xD7)) {
                complete = marker == 0xDA || marker == 0xD9;
                position += 2;
                continue;
            }
            // The length leaves out the two marker bytes, hence the 2. The position may land past
            // the bytes read, which ends the loop and leads to a longer read.
            position += 2 + ((std::size_t{head[position + 2]} << 8) | head[position + 3]);
        }
        // The whole file is read when it is shorter than asked for.
        if (complete || head.size() < wanted)
            return 0;
        if (wanted >= kMaxHead)
            return EFBIG;
        wanted = std::min(kMaxHead, std::max(wanted * 2, position + 4));
    }
}
