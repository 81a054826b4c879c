#include "support/TiffFixtures.h"

namespace fixtures {

void AppendExifSegment(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> tiff) {
    const std::size_t length = 2 + 6 + tiff.size();
    const std::uint8_t head[] = {0xFF,
                                 0xE1,
                                 static_cast<std::uint8_t>(length >> 8),
                                 static_cast<std::uint8_t>(length),
                                 'E',
                                 'x',
                                 'i',
                                 'f',
                                 0,
                                 0};
    out.insert(out.end(), std::begin(head), std::end(head));
    out.insert(out.end(), tiff.begin(), tiff.end());
}

std::vector<std::uint8_t> WithExif(const std::vector<std::uint8_t>& jpeg,
                                   const std::vector<std::uint8_t>& tiff) {
    std::vector<std::uint8_t> segment;
    AppendExifSegment(segment, tiff);
    std::vector<std::uint8_t> out = jpeg;
    out.insert(out.begin() + 2, segment.begin(), segment.end());
    return out;
}

} // namespace fixtures
