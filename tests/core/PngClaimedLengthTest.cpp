// A PNG chunk whose length field claims far more than the file holds is the end of a damaged
// file, not a reason to set aside that much memory: reading it for its picture, its colours or a
// turn gives the damaged file's answer without taking the claimed bytes.
#include "pictures/colour/PictureColour.h"
#include "pictures/imaging/Image.h"
#include "pictures/png/PngChunks.h"
#include "pictures/png/PngTransform.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Near the most a PNG length field may say (2^31 - 1).
constexpr std::uint32_t kClaimedLength = 0x7FFFFFF0;
// What the reads may grow the process's address space by, far below the claim.
constexpr std::int64_t kAllowedGrowth = std::int64_t{1} << 30;

struct ClaimCase {
    const char* name;
    const char* type;
};

// The largest the process's address space has been, from the kernel's VmPeak (in kB).
std::int64_t PeakAddressSpace() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmPeak:") {
            std::int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return -1;
}

// A small PNG whose header is followed by a chunk of the type that claims kClaimedLength bytes,
// of which the file holds a few before it ends.
Bytes WithClaimingChunk(const ClaimCase& c) {
    const Bytes whole = fixtures::EncodePng(fixtures::QuartersWithAlpha(16, 12));
    const auto chunks = PngChunks::Scan(whole);
    if (!chunks || chunks->empty())
        return {};
    Bytes png(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(chunks->front().End()));
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<std::uint8_t>(kClaimedLength >> shift));
    png.insert(png.end(), c.type, c.type + 4);
    png.insert(png.end(), 64, 'a');
    return png;
}

class PngClaimedLength : public testing::TestWithParam<ClaimCase> {};

TEST_P(PngClaimedLength, IsReadAsDamagedWithoutTakingTheClaimedMemory) {
    TempDir dir;
    const Bytes png = WithClaimingChunk(GetParam());
    ASSERT_FALSE(png.empty());
    fixtures::WriteFile(dir.File("claims.png"), png);
    const std::int64_t peakBefore = PeakAddressSpace();
    ASSERT_GT(peakBefore, 0);

    EXPECT_TRUE(PictureColour::Read(png, ImageFormat::Png).IsSrgb());
    const auto image = Image::FromFile(dir.File("claims.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->IsValid());
    const auto turned = PngTransform::Transform(png, Transformation::Rotate90);
    ASSERT_TRUE(std::holds_alternative<TransformFailure>(turned));
    EXPECT_EQ(std::get<TransformFailure>(turned).text, "The PNG file is damaged or cut short.");

    EXPECT_LT(PeakAddressSpace() - peakBefore, kAllowedGrowth);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, PngClaimedLength,
    testing::Values(ClaimCase{"Text", "tEXt"}, ClaimCase{"CompressedText", "zTXt"},
                    ClaimCase{"InternationalText", "iTXt"}, ClaimCase{"Exif", "eXIf"},
                    ClaimCase{"SuggestedPalette", "sPLT"}, ClaimCase{"Calibration", "pCAL"},
                    ClaimCase{"PhysicalScale", "sCAL"}),
    RowName);

} // namespace
