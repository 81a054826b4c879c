/*
 * Assembles EXIF blocks and JPEG segments byte by byte, with offsets worked out before the data is
 * appended. AppleMakerNoteExif builds the note first, because the enclosing directory needs its
 * size, and the result can go to WithExif to be put into a JPEG.
 */
#include "support/TiffFixtures.h"

namespace fixtures {

void AppendExifSegment(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> tiff) {
    // The length counts itself and the six "Exif" bytes but not the marker: a 100-byte block gives
    // 108. Its 16 bits allow a block of up to 65527 bytes.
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

std::vector<std::uint8_t> AppleMakerNoteExif(const std::string& contentIdentifier) {
    std::vector<std::uint8_t> note = {'A', 'p', 'p', 'l', 'e', ' ', 'i',
                                      'O', 'S', 0,   0,   1,   'M', 'M'};
    // Big-endian, matching the "MM" in the note's header.
    const auto put = [&note](std::uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i)
            note.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // Two entries: the maker note's version, then the identifier, laid after the directory.
    const std::uint32_t textAt = 14 + 2 + 2 * 12 + 4;
    put(2, 2);
    put(0x0001, 2), put(9, 2), put(1, 4), put(14, 4);
    // The count includes the closing zero, so 36 characters give 37. The text lies at 14 + 2 + 24
    // + 4 = 44 from the note's start.
    put(0x0011, 2), put(2, 2), put(static_cast<std::uint32_t>(contentIdentifier.size() + 1), 4);
    put(textAt, 4);
    put(0, 4);
    note.insert(note.end(), contentIdentifier.begin(), contentIdentifier.end());
    note.push_back(0);

    TiffWriter tiff(true);
    // IFD0 (Make, the EXIF directory's link) at 8, "Apple" after it, then the EXIF directory
    // with the maker note, and the note.
    const std::uint32_t makeAt = 8 + 2 + 2 * 12 + 4;
    // With makeAt at 38 and six bytes of "Apple" with its zero, this is 44 and the note starts at
    // 62. The appends below must keep this order and these sizes.
    const std::uint32_t exifAt = makeAt + 6;
    const std::uint32_t noteAt = exifAt + 2 + 12 + 4;
    tiff.AddIfd({{0x010F, 2, 6, makeAt}, {0x8769, 4, 1, exifAt}});
    tiff.AppendText(std::string("Apple", 6));
    tiff.AddIfd({{0x927C, 7, static_cast<std::uint32_t>(note.size()), noteAt}});
    tiff.AppendText(std::string(note.begin(), note.end()));
    return tiff.Bytes();
}

} // namespace fixtures
