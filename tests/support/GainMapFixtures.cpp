/*
 * Builds a test JPEG from three byte strings: the primary picture with an XMP and an MPF segment
 * put in after its first two bytes, then the gain map, then the video. The XMP text takes its
 * lengths from the arguments at once, while the MPF index is laid down with zeros and patched when
 * the primary's final size is known. The inputs are copied as given, without decoding them.
 */
#include "support/GainMapFixtures.h"

#include <string>

namespace fixtures {

namespace {

// Overwrites four bytes in place, highest first, so the vector must already reach at + 4.
void PutBig(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The length field counts its own two bytes but not the marker's: a payload of 86 bytes gives 88
// (00 58) in a segment of 90. A payload over 65533 bytes would not fit the field.
std::vector<std::uint8_t> Segment(std::uint8_t marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    std::vector<std::uint8_t> segment;
    segment.reserve(length + 2);
    segment.push_back(0xFF);
    segment.push_back(marker);
    segment.push_back(static_cast<std::uint8_t>(length >> 8));
    segment.push_back(static_cast<std::uint8_t>(length));
    for (const char c : payload)
        segment.push_back(static_cast<std::uint8_t>(c));
    return segment;
}

std::string ContainerXmp(std::size_t gainMapSize, std::size_t videoSize) {
    const std::string video = std::to_string(videoSize);
    // The explicit 29 keeps the identifier's closing NUL, where a plain C string would end.
    return std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
           "rdf:about=\"\" xmlns:Container=\"http://ns.google.com/photos/1.0/container/\" "
           "xmlns:Item=\"http://ns.google.com/photos/1.0/container/item/\" "
           "xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\" GCamera:MotionPhoto=\"1\" "
           "GCamera:MicroVideoOffset=\"" +
           video +
           "\"><Container:Directory><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><Container:Item "
           "Item:Semantic=\"Primary\" Item:Mime=\"image/jpeg\"/></rdf:li><rdf:li "
           "rdf:parseType=\"Resource\"><Container:Item Item:Semantic=\"GainMap\" "
           "Item:Mime=\"image/jpeg\" Item:Length=\"" +
           std::to_string(gainMapSize) +
           "\"/></rdf:li><rdf:li rdf:parseType=\"Resource\"><Container:Item "
           "Item:Semantic=\"MotionPhoto\" Item:Mime=\"video/mp4\" Item:Length=\"" +
           video +
           "\"/></rdf:li></rdf:Seq></Container:Directory></rdf:Description></rdf:RDF>"
           "</x:xmpmeta>";
}

// "MPF\0", a big-endian TIFF header, the index IFD (version, number of images, the entries)
// and two entries; the sizes and the gain map's offset are filled in later.
constexpr std::size_t kEntriesAt = 8 + 2 + 3 * 12 + 4;
std::string MpfPayload() {
    std::string mpf("MPF\0MM\0\x2A\0\0\0\x08", 12);
    const auto put = [&](std::uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i)
            mpf.push_back(static_cast<char>(value >> (8 * i)));
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                           std::uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(count, 4);
        put(value, 4);
    };
    put(3, 2);
    entry(0xB000, 7, 4, 0x30313030); // "0100"
    entry(0xB001, 4, 1, 2);
    // The 32 bytes do not fit the four-byte value field, so it holds their offset from the TIFF
    // header, 50; the four version bytes fit and stand in the field itself.
    entry(0xB002, 7, 32, static_cast<std::uint32_t>(kEntriesAt));
    put(0, 4);
    // The primary (a baseline picture) and the gain map.
    put(0x00030000, 4);
    // With the four attribute bytes this makes two entries of 16: attributes, size, offset and two
    // short dependent-image numbers.
    mpf.append(28, '\0');
    return mpf;
}

} // namespace

std::vector<std::uint8_t> GainMapJpeg(const std::vector<std::uint8_t>& primary,
                                      const std::vector<std::uint8_t>& gainMap,
                                      const std::vector<std::uint8_t>& video, bool mpfFirst) {
    const auto xmp = Segment(0xE1, ContainerXmp(gainMap.size(), video.size()));
    const auto mpf = Segment(0xE2, MpfPayload());
    // The primary needs at least its two SOI bytes; both segments go in right behind them.
    std::vector<std::uint8_t> out(primary.begin(), primary.begin() + 2);
    std::size_t mpfAt = 0;
    for (const auto* segment : mpfFirst ? std::vector{&mpf, &xmp} : std::vector{&xmp, &mpf}) {
        if (segment == &mpf)
            mpfAt = out.size();
        out.insert(out.end(), segment->begin(), segment->end());
    }
    out.insert(out.end(), primary.begin() + 2, primary.end());
    // The TIFF header follows the marker, the length and "MPF\0".
    const std::size_t header = mpfAt + 8;
    const std::size_t entries = header + kEntriesAt;
    // Must run before the gain map is appended, while out ends where the primary does.
    PutBig(out, entries + 4, static_cast<std::uint32_t>(out.size()));
    PutBig(out, entries + 16 + 4, static_cast<std::uint32_t>(gainMap.size()));
    // For a primary of 1000 bytes with the XMP segment first, the MPF one adds 90 and the offset
    // is 1080, whatever the XMP's length.
    PutBig(out, entries + 16 + 8, static_cast<std::uint32_t>(out.size() - header));
    out.insert(out.end(), gainMap.begin(), gainMap.end());
    out.insert(out.end(), video.begin(), video.end());
    return out;
}

} // namespace fixtures
