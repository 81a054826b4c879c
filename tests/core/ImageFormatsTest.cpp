#include "pictures/ImageFormats.h"
#include "pictures/Image.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SniffCase {
    const char* name;
    std::vector<std::uint8_t> head;
    ImageFormat format;
};

const SniffCase kSniffCases[] = {
    {"Jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::Jpeg},
    {"JpegMarkerOnly", {0xFF, 0xD8, 0xFF}, ImageFormat::Jpeg},
    {"StartOfImageAlone", {0xFF, 0xD8}, ImageFormat::Unknown},
    {"StartOfImageThenNoMarker", {0xFF, 0xD8, 0x00}, ImageFormat::Unknown},
    {"Gif87a", {'G', 'I', 'F', '8', '7', 'a'}, ImageFormat::Gif},
    {"Gif89a", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, ImageFormat::Gif},
    {"GifOfNoKnownVersion", {'G', 'I', 'F', '8', '8', 'a'}, ImageFormat::Unknown},
    {"GifCutShort", {'G', 'I', 'F', '8', '9'}, ImageFormat::Unknown},
    {"Text", {'h', 'e', 'l', 'l', 'o'}, ImageFormat::Unknown},
    {"Empty", {}, ImageFormat::Unknown},
};

class ContentSniff : public testing::TestWithParam<SniffCase> {};

TEST_P(ContentSniff, TellsTheFormatFromTheFirstBytes) {
    EXPECT_EQ(ImageFormats::Sniff(GetParam().head), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Heads, ContentSniff, testing::ValuesIn(kSniffCases),
                         [](const testing::TestParamInfo<SniffCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ContentSniff, AGifNamedJpgDecodesAsAGif) {
    TempDir dir;
    const std::string path = dir.File("animation.jpg");
    fixtures::WriteSimpleGif(path, 20, 10);
    EXPECT_EQ(ImageFormats::Sniff(fixtures::ReadFile(path)), ImageFormat::Gif);
    const auto image = Image::FromFile(path);
    EXPECT_EQ(image->GetWidth(), 20);
    EXPECT_EQ(image->GetHeight(), 10);
}

} // namespace
