// What other programs put after a JPEG's primary picture stays through Vel's turns and caption
// writes: a gain map the MPF index names is turned with the primary, without loss, and found
// where the index and the Container directory say; a Motion Photo's video stays last, where its
// offset from the file's end says. exiftool reads them back.
#include "JpegCoefficients.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/jpeg/LosslessJpeg.h"
#include "pictures/metadata/PictureMetadata.h"
#include "support/Fixtures.h"
#include "support/GainMapFixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "support/TiffFixtures.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Video() {
    std::string video("\0\0\0\x18"
                      "ftypmp42",
                      12);
    for (int i = 0; video.size() < 3000; ++i)
        video += static_cast<char>(i * 7);
    return {video.begin(), video.end()};
}

// The second picture of the MPF index, as exiftool finds it.
std::vector<std::uint8_t> GainMapOf(const std::string& path) {
    return fixtures::ExiftoolBinary(path, "MPImage2");
}

struct GainMapRow {
    const char* name;
    Transformation turn;
    bool mpfFirst;
};

class GainMapKept : public testing::TestWithParam<GainMapRow> {};

TEST_P(GainMapKept, TurnMovesTheGainMapsBlocksAndKeepsTheVideoLast) {
    const GainMapRow& row = GetParam();
    const auto gainMap = fixtures::EncodeJpeg(fixtures::MakePattern(32, 32, 7), 80);
    const auto video = Video();
    const auto file = fixtures::GainMapJpeg(fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90),
                                            gainMap, video, row.mpfFirst);
    TempDir dir;
    fixtures::WriteFile(dir.File("before.jpg"), file);
    ASSERT_EQ(GainMapOf(dir.File("before.jpg")), gainMap);

    LosslessJpeg::Reversal reversal;
    const TransformResult result = LosslessJpeg::Transform(file, row.turn, &reversal);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(result));
    const auto& turned = std::get<std::vector<std::uint8_t>>(result);
    const std::string path = dir.File("turned.jpg");
    fixtures::WriteFile(path, turned);

    const auto expected = LosslessJpeg::Transform(gainMap, row.turn);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(expected));
    const auto turnedGainMap = GainMapOf(path);
    const auto coefficients = JpegCoefficients::Read(turnedGainMap);
    ASSERT_TRUE(coefficients);
    EXPECT_TRUE(*coefficients ==
                *JpegCoefficients::Read(std::get<std::vector<std::uint8_t>>(expected)));
    const fixtures::ExiftoolTags tags(path);
    EXPECT_TRUE(tags.Values("ExifTool:Warning").empty()) << tags.Values("ExifTool:Warning")[0];
    EXPECT_EQ(tags.Get("MPF0:NumberOfImages"), "2");
    EXPECT_EQ(tags.Values("XMP-Container:DirectoryItemLength"),
              (std::vector<std::string>{std::to_string(turnedGainMap.size()),
                                        std::to_string(video.size())}));
    ASSERT_GE(turned.size(), video.size());
    EXPECT_TRUE(std::equal(video.begin(), video.end(), turned.end() - video.size()));
    EXPECT_EQ(tags.Get("XMP-GCamera:MicroVideoOffset"), std::to_string(video.size()));

    // The undo turns both pictures back.
    const TransformResult back = LosslessJpeg::Reverse(turned, reversal);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(back));
    fixtures::WriteFile(dir.File("back.jpg"), std::get<std::vector<std::uint8_t>>(back));
    EXPECT_TRUE(*JpegCoefficients::Read(std::get<std::vector<std::uint8_t>>(back)) ==
                *JpegCoefficients::Read(file));
    const auto restoredGainMap = GainMapOf(dir.File("back.jpg"));
    ASSERT_TRUE(JpegCoefficients::Read(restoredGainMap));
    EXPECT_TRUE(*JpegCoefficients::Read(restoredGainMap) == *JpegCoefficients::Read(gainMap));
}

TEST_P(GainMapKept, CaptionLeavesTheGainMapWhereTheIndexSays) {
    const GainMapRow& row = GetParam();
    const auto gainMap = fixtures::EncodeJpeg(fixtures::MakePattern(32, 32, 7), 80);
    const auto video = Video();
    TempDir dir;
    const std::string path = dir.File("photo.jpg");
    fixtures::WriteFile(
        path, fixtures::GainMapJpeg(fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90),
                                    gainMap, video, row.mpfFirst));
    ASSERT_EQ(PictureMetadata::WriteDescription(path, "Harbour at dawn, with the long words "
                                                      "that make every block grow")
                  .outcome,
              PictureMetadata::Outcome::Written);
    EXPECT_EQ(GainMapOf(path), gainMap);
    const auto written = fixtures::ReadFile(path);
    EXPECT_TRUE(std::equal(video.begin(), video.end(), written.end() - video.size()));
    const fixtures::ExiftoolTags tags(path);
    EXPECT_TRUE(tags.Values("ExifTool:Warning").empty()) << tags.Values("ExifTool:Warning")[0];
    EXPECT_EQ(tags.Get("XMP-dc:Description"),
              "Harbour at dawn, with the long words that make every block grow");
}

// Bytes after the EOI that Vel knows nothing of (FotoStation keeps its records there) stay last,
// byte for byte, and turn back with the picture.
TEST(JpegTrailer, UnknownTrailerStaysAsItWasThroughATurnAndItsUndo) {
    const auto primary = fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90);
    const std::string record = "\x1C\x01\x5A\x00\x03FotoStation record\xFF\xD9 trailer";
    std::vector<std::uint8_t> file = primary;
    file.insert(file.end(), record.begin(), record.end());
    LosslessJpeg::Reversal reversal;
    const TransformResult result =
        LosslessJpeg::Transform(file, Transformation::Rotate90, &reversal);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(result));
    const auto& turned = std::get<std::vector<std::uint8_t>>(result);
    const auto alone = LosslessJpeg::Transform(primary, Transformation::Rotate90);
    std::vector<std::uint8_t> expected = std::get<std::vector<std::uint8_t>>(alone);
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(turned, expected);
    const TransformResult back = LosslessJpeg::Reverse(turned, reversal);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(back));
    const auto& restored = std::get<std::vector<std::uint8_t>>(back);
    EXPECT_TRUE(*JpegCoefficients::Read(restored) == *JpegCoefficients::Read(file));
    ASSERT_GE(restored.size(), record.size());
    EXPECT_TRUE(std::equal(record.begin(), record.end(), restored.end() - record.size()));
}

// An MPF entry naming bytes that are no JPEG (another program's data) leaves them as trailer:
// the turn goes ahead and keeps them byte for byte.
TEST(JpegTrailer, EntryThatIsNoPictureStaysTrailer) {
    const auto video = Video();
    const std::vector<std::uint8_t> notAPicture(video.begin(), video.begin() + 500);
    const auto file = fixtures::GainMapJpeg(fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90),
                                            notAPicture, video, false);
    const TransformResult result = LosslessJpeg::Transform(file, Transformation::Rotate90);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(result));
    const auto& turned = std::get<std::vector<std::uint8_t>>(result);
    std::vector<std::uint8_t> trailer = notAPicture;
    trailer.insert(trailer.end(), video.begin(), video.end());
    ASSERT_GE(turned.size(), trailer.size());
    EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), turned.end() - trailer.size()));
}

const GainMapRow kGainMapRows[] = {
    {"QuarterTurn", Transformation::Rotate90, false},
    {"HalfTurnMpfFirst", Transformation::Rotate180, true},
    {"MirrorMpfFirst", Transformation::FlipX, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, GainMapKept, testing::ValuesIn(kGainMapRows), RowName);

} // namespace

namespace {

// The markers before the image data, in order (the APPn ones with their identifier's first
// bytes), as a turn must leave them.
std::vector<std::string> MarkersOf(const std::vector<std::uint8_t>& jpeg) {
    std::vector<std::string> markers;
    for (const auto& segment :
         JpegMarkers::Scan(jpeg).value_or(std::vector<JpegMarkers::Segment>{})) {
        if (segment.marker >= 0xE0 && segment.marker <= 0xEF)
            markers.push_back(
                std::to_string(segment.marker) + " " +
                std::string(jpeg.begin() + segment.payload,
                            jpeg.begin() + std::min(segment.payload + 4, segment.end)));
    }
    return markers;
}

// A file without JFIF (a camera's, EXIF first) gets none from a turn, whichever library moves
// its blocks.
TEST(JpegTurnSegments, TurnAddsNoSegmentTheFileDidNotHave) {
    const auto plain = fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90);
    const auto odd =
        fixtures::EncodeJpegWithFactors(fixtures::MakePattern(64, 48), {{2, 2}, {1, 2}, {1, 1}});
    for (const auto& source : {plain, odd}) {
        // Drop the JFIF segment the encoder wrote and put an EXIF one in its place.
        auto jpeg = source;
        const auto segments = *JpegMarkers::Scan(jpeg);
        if (!segments.empty() && segments.front().marker == 0xE0)
            jpeg.erase(jpeg.begin() + segments.front().start, jpeg.begin() + segments.front().end);
        jpeg = fixtures::WithExif(jpeg, fixtures::TiffWriter(false).Bytes());
        const TransformResult turned = LosslessJpeg::Transform(jpeg, Transformation::Rotate90);
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(turned));
        EXPECT_EQ(MarkersOf(std::get<std::vector<std::uint8_t>>(turned)), MarkersOf(jpeg));
    }
}

} // namespace
