#include "JpegCoefficients.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "support/Fixtures.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

struct CoefficientRow {
    const char* name;
    std::vector<fixtures::Factors> factors;
    std::int64_t bytes; // worked out by hand: blocks of 64 two-byte coefficients
};

// All 100 x 60 and progressive, the kind of file whose coefficients libjpeg holds whole.
const std::vector<CoefficientRow> kCoefficientRows = {
    // 13 x 8 blocks in each of three components.
    {"FullChroma", {{1, 1}, {1, 1}, {1, 1}}, 3 * 13 * 8 * 128},
    // Luma 13 x 8 blocks rounded up to 14 x 8, each chroma 7 x 4.
    {"QuarterChroma", {{2, 2}, {1, 1}, {1, 1}}, (14 * 8 + 2 * 7 * 4) * 128},
    // Luma 13 x 4 blocks rounded up to 15 x 4, chroma 5 x 4 and 5 x 8.
    {"OddFactors", {{3, 1}, {1, 1}, {1, 2}}, (15 * 4 + 5 * 4 + 5 * 8) * 128},
    {"Grey", {{1, 1}}, 13 * 8 * 128},
};

class JpegCoefficientBytes : public testing::TestWithParam<CoefficientRow> {};

TEST_P(JpegCoefficientBytes, CountWhatLibjpegAllocates) {
    const auto jpeg = fixtures::EncodeJpegWithFactors(fixtures::MakePattern(100, 60),
                                                      GetParam().factors, 90, true);
    ASSERT_TRUE(JpegMarkers::IsProgressive(jpeg));
    const auto frame = JpegMarkers::ReadFrame(jpeg);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->CoefficientBytes(), GetParam().bytes);

    // libjpeg's own block counts, each rounded up to whole factors as its coefficient buffer is.
    const auto coefficients = JpegCoefficients::Read(jpeg);
    ASSERT_TRUE(coefficients);
    std::int64_t allocated = 0;
    for (const auto& component : coefficients->components) {
        const auto roundUp = [](std::int64_t value, std::int64_t step) {
            return (value + step - 1) / step * step;
        };
        allocated += roundUp(component.widthInBlocks, component.horizontalSampling) *
                     roundUp(component.heightInBlocks, component.verticalSampling) * 64 * 2;
    }
    EXPECT_EQ(frame->CoefficientBytes(), allocated);
}

INSTANTIATE_TEST_SUITE_P(Rows, JpegCoefficientBytes, testing::ValuesIn(kCoefficientRows), RowName);

// The same picture at 4:4:4 needs twice what it needs at 4:2:0, where the coefficients take
// 3 bytes a pixel: the budget's pixel count of the picture.
TEST(JpegCoefficientBytes, FullChromaNeedsTwiceQuarterChroma) {
    const auto picture = fixtures::MakePattern(640, 480);
    const auto full = JpegMarkers::ReadFrame(
        fixtures::EncodeJpeg(picture, 90, fixtures::Subsampling::S444, true));
    const auto quarter = JpegMarkers::ReadFrame(
        fixtures::EncodeJpeg(picture, 90, fixtures::Subsampling::S420, true));
    ASSERT_TRUE(full && quarter);
    EXPECT_EQ(full->CoefficientBytes(), 2 * quarter->CoefficientBytes());
    EXPECT_EQ(quarter->CoefficientBytes(), 640 * 480 * 3);
}

} // namespace
