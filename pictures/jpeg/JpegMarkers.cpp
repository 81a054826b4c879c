/*
 * Walks a JPEG's marker segments up to the first scan and answers questions from those header
 * bytes, decoding nothing. Scan records byte offsets rather than copies, so a segment means
 * something only together with the same file bytes. IsProgressive and ReadFrame each run their own
 * Scan; ReadFrame turns the frame header into a size and sampling factors, from which Frame
 * derives its MCU size and coefficient memory.
 */
#include "pictures/jpeg/JpegMarkers.h"

#include <algorithm>

std::optional<std::vector<JpegMarkers::Segment>>
JpegMarkers::Scan(std::span<const std::uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return std::nullopt;
    std::vector<Segment> segments;
    std::size_t position = 2;
    while (position < jpeg.size()) {
        // Stray bytes between segments are passed over, as libjpeg passes over them (with a
        // warning), so that what comes after is still found.
        while (position < jpeg.size() && jpeg[position] != 0xFF)
            ++position;
        while (position < jpeg.size() && jpeg[position] == 0xFF)
            ++position;
        if (position >= jpeg.size())
            break;
        // The last 0xFF before the marker code is the start, so fill bytes ahead of it belong to
        // no segment.
        const std::size_t start = position - 1;
        const std::uint8_t marker = jpeg[position++];
        // Entropy-coded data follows SOS, so the walk ends there; neither SOS nor EOI is recorded.
        if (marker == 0xDA || marker == 0xD9)
            break;
        // TEM and the restart markers stand alone, with no length to read.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0x00 || jpeg.size() - position < 2)
            return std::nullopt;
        // Big-endian, and it counts its own two bytes: 00 11 is 17, leaving 15 of payload.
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
    // The length test comes first, so the comparison cannot run past the segment.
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

namespace {

bool IsFrameHeader(std::uint8_t marker) {
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

int LargestFactor(const JpegMarkers::Frame& frame, int JpegMarkers::Frame::Sampling::*factor) {
    int largest = 1;
    for (const auto& component : frame.components)
        largest = std::max(largest, component.*factor);
    return largest;
}

} // namespace

int JpegMarkers::Frame::McuWidth() const {
    // A lone component is not interleaved: its MCU is one block whatever its factors.
    return components.size() == 1 ? 8 : 8 * LargestFactor(*this, &Sampling::horizontal);
}

int JpegMarkers::Frame::McuHeight() const {
    return components.size() == 1 ? 8 : 8 * LargestFactor(*this, &Sampling::vertical);
}

// Two bytes for each of a block's 64 coefficients, with blocks padded to whole MCUs. At 100 x 100
// in 4:2:0, luma needs 13 blocks each way, padded to 14, and each chroma 7: 196 + 49 + 49 = 294
// blocks, 37632 bytes.
std::int64_t JpegMarkers::Frame::CoefficientBytes() const {
    const auto roundUp = [](std::int64_t value, std::int64_t step) {
        return (value + step - 1) / step * step;
    };
    const std::int64_t largestHorizontal = LargestFactor(*this, &Sampling::horizontal);
    const std::int64_t largestVertical = LargestFactor(*this, &Sampling::vertical);
    std::int64_t bytes = 0;
    for (const Sampling& sampling : components) {
        const std::int64_t across =
            roundUp(std::int64_t{width} * sampling.horizontal, largestHorizontal * 8) /
            (largestHorizontal * 8);
        const std::int64_t down =
            roundUp(std::int64_t{height} * sampling.vertical, largestVertical * 8) /
            (largestVertical * 8);
        bytes += roundUp(across, sampling.horizontal) * roundUp(down, sampling.vertical) * 64 * 2;
    }
    return bytes;
}

std::optional<JpegMarkers::Frame> JpegMarkers::ReadFrame(std::span<const std::uint8_t> jpeg) {
    const auto segments = Scan(jpeg);
    if (!segments)
        return std::nullopt;
    const auto header = std::ranges::find_if(
        *segments, [](const Segment& segment) { return IsFrameHeader(segment.marker); });
    if (header == segments->end() || header->end - header->payload < 6)
        return std::nullopt;
    const auto bytes = jpeg.subspan(header->payload, header->end - header->payload);
    Frame frame;
    frame.height = (bytes[1] << 8) | bytes[2];
    frame.width = (bytes[3] << 8) | bytes[4];
    const std::size_t count = bytes[5];
    if (frame.width == 0 || frame.height == 0 || count == 0 || bytes.size() < 6 + 3 * count)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t factors = bytes[6 + 3 * i + 1];
        const Frame::Sampling sampling{factors >> 4, factors & 0x0F};
        // A zero factor would make CoefficientBytes divide by zero when it rounds up.
        if (sampling.horizontal < 1 || sampling.horizontal > 4 || sampling.vertical < 1 ||
            sampling.vertical > 4)
            return std::nullopt;
        frame.components.push_back(sampling);
    }
    return frame;
}
