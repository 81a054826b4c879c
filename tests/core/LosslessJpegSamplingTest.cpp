// JPEGs with the sampling factors real cameras and tools write beyond the kinds TurboJPEG names:
// MCUs taller than wide, all components sampled alike at 1x2 or 2x1, asymmetric chroma, luma
// below chroma. Each must decode, and turn without loss where its blocks allow (exactly where
// jpegtran -perfect does, to the same coefficients), else through the EXIF orientation.
#include "JpegCoefficients.h"
#include "pictures/CPicture.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/jpeg/LosslessJpeg.h"
#include "pictures/metadata/ExifOrientation.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using fixtures::Factors;

struct Sampling {
    const char* name;
    std::vector<Factors> factors;
    int width;
    int height;
    bool progressive = false;
};

// jpegtran's result, or nullopt where it refuses the operation as not perfect.
std::optional<std::vector<std::uint8_t>> Jpegtran(TJXOP operation, const std::string& path) {
    try {
        return RunJpegtran(JpegtranArguments(operation), path);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

void PrintTo(const Sampling& row, std::ostream* out) {
    *out << row.name;
}

class JpegSampling : public ::testing::TestWithParam<Sampling> {
protected:
    void SetUp() override {
        const Sampling& row = GetParam();
        m_pixels = fixtures::MakePattern(row.width, row.height);
        m_jpeg = fixtures::EncodeJpegWithFactors(m_pixels, row.factors, 90, row.progressive);
        m_path = m_dir.File("picture.jpg");
        fixtures::WriteFile(m_path, m_jpeg);
    }

    TempDir m_dir;
    RgbImage m_pixels;
    std::vector<std::uint8_t> m_jpeg;
    std::string m_path;
};

TEST_P(JpegSampling, PerfectExactlyWhereJpegtranIs) {
    const auto frame = JpegMarkers::ReadFrame(m_jpeg);
    ASSERT_TRUE(frame);
    for (int op = TJXOP_NONE; op <= TJXOP_ROT270; ++op) {
        const auto operation = static_cast<TJXOP>(op);
        EXPECT_EQ(LosslessJpeg::IsPerfect(operation, frame->width, frame->height, frame->McuWidth(),
                                          frame->McuHeight()),
                  Jpegtran(operation, m_path).has_value())
            << "operation " << op;
    }
}

// Every orientation the camera may have recorded: the blocks move as jpegtran moves them where they
// can, and every other turn goes to the tag, the pixels untouched. Nothing is refused.
TEST_P(JpegSampling, EveryCommandTurnsWithoutLoss) {
    const auto original = JpegCoefficients::Read(m_jpeg);
    ASSERT_TRUE(original);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const auto tagged = *ExifOrientation::Write(m_jpeg, orientation);
        for (const Transformation transformation : kAllTransformations) {
            const int combined = LosslessJpeg::Compose(transformation, orientation);
            const TJXOP operation = LosslessJpeg::OperationFor(combined);
            // Nothing to move: the blocks stay as they are, whatever jpegtran's copy would make
            // of a grey file's sampling factors.
            const auto reference =
                operation == TJXOP_NONE ? std::nullopt : Jpegtran(operation, m_path);
            const bool perfect = operation == TJXOP_NONE || reference;
            auto result = LosslessJpeg::Transform(tagged, transformation);
            const auto* failure = std::get_if<TransformFailure>(&result);
            ASSERT_FALSE(failure) << failure->text;
            const auto& turned = std::get<std::vector<std::uint8_t>>(result);
            const auto coefficients = JpegCoefficients::Read(turned);
            ASSERT_TRUE(coefficients);
            const auto expected = reference ? JpegCoefficients::Read(*reference) : original;
            EXPECT_TRUE(*coefficients == *expected)
                << "orientation " << orientation << " transformation "
                << static_cast<int>(transformation);
            EXPECT_EQ(ExifOrientation::Read(turned), perfect ? 1 : combined)
                << "orientation " << orientation << " transformation "
                << static_cast<int>(transformation);
        }
    }
}

TEST_P(JpegSampling, DecodesAndGetsThumbnails) {
    auto image = Image::FromFile(m_path);
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), m_pixels.width);
    EXPECT_EQ(image->GetHeight(), m_pixels.height);
    const RgbImage* pixels = image->GetPixels(m_pixels.width, m_pixels.height);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->pixels.size(), m_pixels.pixels.size());
    // Quality 90 and subsampled chroma: close to the picture, not equal. A grey file holds the
    // green channel.
    const bool grey = GetParam().factors.size() == 1;
    long difference = 0;
    for (std::size_t i = 0; i < m_pixels.pixels.size(); ++i) {
        const int expected = m_pixels.pixels[grey ? i - i % 3 + 1 : i];
        difference += std::abs(int{pixels->pixels[i]} - expected);
    }
    EXPECT_LT(difference / static_cast<long>(m_pixels.pixels.size()), 12);

    RecordingPrompt prompt;
    const CPicture picture(m_path, "");
    auto thumbnail = Image::FromFile(picture.GetThumbFullPath(CPicture::kThumb100));
    EXPECT_EQ(thumbnail->GetWidth(), 100);
    EXPECT_EQ(thumbnail->GetHeight(), 100 * m_pixels.height / m_pixels.width);
    EXPECT_TRUE(prompt.GetShown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JpegSampling,
    ::testing::Values(
        // 4:4:0: an MCU of 8 x 16, so 40 rows end in a partial MCU row.
        Sampling{"Chroma440", {{1, 2}, {1, 1}, {1, 1}}, 40, 40},
        // Every component at 1x2 or 2x1: TurboJPEG calls these 4:4:4, but the MCU is 8 x 16
        // or 16 x 8.
        Sampling{"AllComponents1x2", {{1, 2}, {1, 2}, {1, 2}}, 40, 40},
        Sampling{"AllComponents2x1", {{2, 1}, {2, 1}, {2, 1}}, 40, 40},
        // TurboJPEG calls this 4:2:2, with a 16 x 8 MCU; it is 16 x 16.
        Sampling{"Luma2x2Chroma1x2", {{2, 2}, {1, 2}, {1, 2}}, 48, 40},
        // Sampling TurboJPEG cannot name at all.
        Sampling{"Luma2x1Chroma1x2", {{2, 1}, {1, 2}, {1, 2}}, 48, 32},
        Sampling{"Luma2x1Chroma1x2PartialBlocks", {{2, 1}, {1, 2}, {1, 2}}, 40, 40},
        Sampling{"Luma2x1Chroma1x2Progressive", {{2, 1}, {1, 2}, {1, 2}}, 48, 32, true},
        Sampling{"LumaSubsampled", {{1, 1}, {2, 2}, {2, 2}}, 48, 32},
        Sampling{"BlueOnlySubsampled", {{2, 2}, {1, 1}, {2, 2}}, 48, 40},
        Sampling{"GreyWith2x2Factors", {{2, 2}}, 44, 36}),
    RowName);

} // namespace
