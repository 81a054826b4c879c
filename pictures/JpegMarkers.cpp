/*
 * Walks the marker segments of a JPEG held in memory, up to the first scan, and records offsets
 * into the caller's bytes instead of copies. The other methods work from those offsets or markers,
 * so a Segment only means something together with the bytes it was scanned from.
 */
#include "pictures/JpegMarkers.h"

#include <algorithm>

std::optional<std::vector<JpegMarkers::Segment>>
JpegMarkers::Scan(std::span<const std::uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return std::nullopt;
    std::vector<Segment> segments;
    std::size_t position = 2;
    while (position < jpeg.size()) {
        if (jpeg[position] != 0xFF)
            return std::nullopt;
        while (position < jpeg.size() && jpeg[position] == 0xFF)
            ++position;
        if (position >= jpeg.size())
            break;
        // Several 0xFF fill bytes may precede a marker; start is the last of them, so the others
        // stay outside the segment.
        const std::size_t start = position - 1;
        const std::uint8_t marker = jpeg[position++];
        // Entropy-coded data follows a start of scan, with no length to step over.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // TEM and the restart markers stand alone, without a length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0x00 || jpeg.size() - position < 2)
            return std::nullopt;
        // The big-endian length counts its own two bytes: 00 10 is 16, which leaves 14 bytes of
        // payload.
        const std::size_t length = (std::size_t{jpeg[position]} << 8) | jpeg[position + 1];
        if (length < 2 || jpeg.size() - position < length)
            return std::nullopt;
        segments.push_back({marker, start, position + 2, position + length});
        position += length;
    }
    return segments;
}

bool JpegMarkers::PayloadStartsWith(std::span<const std::uint8_t> jpeg, const Segment& segment,
                                    std::span<const std::uint8_t> prefix) {
    return segment.end - segment.payload >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), jpeg.begin() + segment.payload);
}

bool JpegMarkers::IsProgressiveFrame(std::uint8_t marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

bool JpegMarkers::IsProgressive(std::span<const std::uint8_t> jpeg) {
    const auto segments = Scan(jpeg);
    return segments && std::ranges::any_of(*segments, [](const Segment& segment) {
               return IsProgressiveFrame(segment.marker);
           });
}
