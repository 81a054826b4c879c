/*
 * Checks that the first bytes of a file, and not its name, decide which picture format it is taken
 * for. Each row of a table pairs a head of bytes with the format ImageFormats::Sniff must report,
 * and one parameterised test runs once per row. The table sets real signatures beside near misses
 * that must come out as Unknown. A last test writes a GIF under a .jpg name and takes it through
 * both the sniffing and Image::FromFile.
 */
#include "pictures/ImageFormats.h"
#include "pictures/imaging/Image.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct SniffCase {
    const char* name;
    std::vector<std::uint8_t> head;
    ImageFormat format;
};

// The length of the view decides the size of the head. Heads that need bytes beyond a NUL pass
// that length explicitly, such as 16 for RIFF, four size bytes, WEBP and VP8 with its blank,
// because a view made from a bare literal ends at the first NUL.
std::vector<std::uint8_t> Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// Literals are split after \x18 and \x1c because the f of ftyp is a hex digit and would be read as
// part of the escape. Those ftyp boxes state their true length: 0x18 for 24 bytes, 0x1c for 28.
const SniffCase kSniffCases[] = {
    {"Jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::Jpeg},
    {"JpegMarkerOnly", {0xFF, 0xD8, 0xFF}, ImageFormat::Jpeg},
    {"StartOfImageAlone", {0xFF, 0xD8}, ImageFormat::Unknown},
    {"StartOfImageThenNoMarker", {0xFF, 0xD8, 0x00}, ImageFormat::Unknown},
    {"Gif87a", {'G', 'I', 'F', '8', '7', 'a'}, ImageFormat::Gif},
    {"Gif89a", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, ImageFormat::Gif},
    {"GifOfNoKnownVersion", {'G', 'I', 'F', '8', '8', 'a'}, ImageFormat::Unknown},
    {"GifCutShort", {'G', 'I', 'F', '8', '9'}, ImageFormat::Unknown},
    {"Png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ImageFormat::Png},
    {"WebP", Text(std::string_view("RIFF\x10\0\0\0WEBPVP8 ", 16)), ImageFormat::WebP},
    {"RiffOfSound", Text(std::string_view("RIFF\x10\0\0\0WAVEfmt ", 16)), ImageFormat::Unknown},
    {"Heic",
     Text(std::string_view("\0\0\0\x18"
                           "ftypheic\0\0\0\0mif1heic",
                           24)),
     ImageFormat::Heif},
    // The general brand first, the codec's among the compatible ones.
    {"AvifAfterMif1",
     Text(std::string_view("\0\0\0\x1c"
                           "ftypmif1\0\0\0\0mif1avifmiaf",
                           28)),
     ImageFormat::Avif},
    {"Mp4Video",
     Text(std::string_view("\0\0\0\x18"
                           "ftypisom\0\0\0\0isomavc1",
                           24)),
     ImageFormat::Video},
    {"QuickTimeWithoutFileType", Text(std::string_view("\0\0\0\x08wide\0\0\0\0mdat", 16)),
     ImageFormat::Video},
    {"Matroska", {0x1A, 0x45, 0xDF, 0xA3, 0x9F, 0x42, 0x86, 0x81, 0x01}, ImageFormat::Video},
    {"Avi", Text(std::string_view("RIFF\x10\0\0\0AVI LIST", 16)), ImageFormat::Video},
    {"JxlCodestream", {0xFF, 0x0A, 0x00}, ImageFormat::Jxl},
    {"JxlContainer", {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A}, ImageFormat::Jxl},
    // Camera RAWs: TIFF files, TIFF headers with a maker's magic number, and the makers' own.
    {"RawLittleEndianTiff", {'I', 'I', 0x2A, 0x00, 8, 0, 0, 0}, ImageFormat::Raw},
    {"RawBigEndianTiff", {'M', 'M', 0x00, 0x2A, 0, 0, 0, 8}, ImageFormat::Raw},
    {"OlympusOrf", Text("IIRO\x08\0\0\0"), ImageFormat::Raw},
    {"PanasonicRw2", {'I', 'I', 'U', 0x00, 0x18, 0, 0, 0}, ImageFormat::Raw},
    {"FujifilmRaf", Text("FUJIFILMCCD-RAW 0201"), ImageFormat::Raw},
    {"CanonCrw", Text(std::string_view("II\x1a\0\0\0HEAPCCDR", 14)), ImageFormat::Raw},
    {"CanonCr3",
     Text(std::string_view("\0\0\0\x18"
                           "ftypcrx \0\0\0\x01"
                           "crx isom",
                           24)),
     ImageFormat::Raw},
    {"SigmaX3f", Text("FOVb"), ImageFormat::Raw},
    {"MinoltaMrw", {0x00, 'M', 'R', 'M', 0, 0}, ImageFormat::Raw},
    {"TiffCutShort", {'I', 'I', 0x2A}, ImageFormat::Unknown},
    {"Text", {'h', 'e', 'l', 'l', 'o'}, ImageFormat::Unknown},
    {"Empty", {}, ImageFormat::Unknown},
};

class ContentSniff : public testing::TestWithParam<SniffCase> {};

TEST_P(ContentSniff, TellsTheFormatFromTheFirstBytes) {
    EXPECT_EQ(ImageFormats::Sniff(GetParam().head), GetParam().format);
}

// The prefix names this suite Heads/ContentSniff, so the plain TEST below can use the suite name
// ContentSniff without having to share its fixture class.
INSTANTIATE_TEST_SUITE_P(Heads, ContentSniff, testing::ValuesIn(kSniffCases), RowName);

TEST(ContentSniff, AGifNamedJpgDecodesAsAGif) {
    TempDir dir;
    const std::string path = dir.File("animation.jpg");
    fixtures::WriteSimpleGif(path, 20, 10);
    EXPECT_EQ(ImageFormats::Sniff(fixtures::ReadFile(path)), ImageFormat::Gif);
    const auto image = Image::FromFile(path);
    // The sides differ, so a swapped width and height would show.
    EXPECT_EQ(image->GetWidth(), 20);
    EXPECT_EQ(image->GetHeight(), 10);
}

} // namespace
