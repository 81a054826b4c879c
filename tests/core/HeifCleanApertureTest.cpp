// A HEIF or AVIF picture cropped by its clean aperture (clap) is shown cropped wherever Vel shows
// it, as heif-convert shows it: its size as Image Information and the viewer take it before any
// decode, its pixels and its thumbnail. A turn rewrites only the rotation, which applies after
// the crop, so the same part of the picture stays visible. avifenc writes the crop (libheif
// cannot).
#include "pictures/CPicture.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/imaging/OrientedPixels.h"
#include "pictures/turns/LosslessTransform.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

// A 64 x 48 picture written by avifenc with the crop (x, y, width, height) and, where given,
// a rotation by quarters anticlockwise.
std::string CroppedAvif(const TempDir& dir, const std::string& crop, std::optional<int> quarters) {
    const std::string source = dir.File("source.png");
    const std::string avif = dir.File("cropped.avif");
    fixtures::WriteFile(source,
                        fixtures::EncodePng(fixtures::Opaque(fixtures::MakePattern(64, 48))));
    std::vector<std::string> command = {AVIFENC_PATH, "--crop", crop};
    if (quarters) {
        command.push_back("--irot");
        command.push_back(std::to_string(*quarters));
    }
    command.push_back(source);
    command.push_back(avif);
    const auto run = ChildProcess::Run(command);
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    return avif;
}

// The picture as heif-convert shows it.
RgbImage ShownByHeifConvert(const TempDir& dir, const std::string& path) {
    const std::string out = dir.File("shown.png");
    std::remove(out.c_str());
    const auto run = ChildProcess::Run({HEIF_CONVERT_PATH, path, out});
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    const auto image = Image::FromFile(out);
    const RgbImage* pixels =
        image ? image->GetPixels(image->GetWidth(), image->GetHeight()) : nullptr;
    return pixels ? *pixels : RgbImage{};
}

struct CropRow {
    const char* name;
    const char* crop;
    std::optional<int> quarters;
};

void PrintTo(const CropRow& row, std::ostream* out) {
    *out << row.name;
}

const CropRow kCrops[] = {
    {"Centred", "16,12,32,24", std::nullopt},
    {"OffCentre", "4,8,36,20", std::nullopt},
    {"OffCentreTurned", "4,8,36,20", 1},
};

class HeifCleanAperture : public testing::TestWithParam<CropRow> {};

TEST_P(HeifCleanAperture, SizePixelsAndThumbnailAreTheCroppedPicture) {
    TempDir dir;
    const std::string path = CroppedAvif(dir, GetParam().crop, GetParam().quarters);
    const RgbImage shown = ShownByHeifConvert(dir, path);
    ASSERT_FALSE(shown.IsEmpty());
    ASSERT_LT(shown.width * shown.height, 64 * 48);

    const auto image = Image::FromFile(path);
    ASSERT_TRUE(image);
    // Before any decode, as Image Information and the viewer measure it.
    EXPECT_EQ(image->GetWidth(), shown.width);
    EXPECT_EQ(image->GetHeight(), shown.height);
    int thumbWidth = 0;
    int thumbHeight = 0;
    CPicture::CalcThumbnailSize(100, image->GetWidth(), image->GetHeight(), thumbWidth,
                                thumbHeight);
    const RgbImage thumbnail = image->MakeThumbnail(thumbWidth, thumbHeight);
    const RgbImage* pixels = image->GetPixels(image->GetWidth(), image->GetHeight());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, shown.width);
    EXPECT_EQ(pixels->height, shown.height);
    EXPECT_TRUE(pixels->pixels == shown.pixels);
    // The thumbnail of what heif-convert shows, made the same way.
    fixtures::WriteFile(dir.File("shown.png"), fixtures::EncodePng(fixtures::Opaque(shown)));
    const auto reference = Image::FromFile(dir.File("shown.png"));
    ASSERT_TRUE(reference);
    int expectedWidth = 0;
    int expectedHeight = 0;
    CPicture::CalcThumbnailSize(100, shown.width, shown.height, expectedWidth, expectedHeight);
    const RgbImage expected = reference->MakeThumbnail(expectedWidth, expectedHeight);
    EXPECT_EQ(thumbnail.width, expected.width);
    EXPECT_EQ(thumbnail.height, expected.height);
    EXPECT_TRUE(thumbnail.pixels == expected.pixels);
}

INSTANTIATE_TEST_SUITE_P(Rows, HeifCleanAperture, testing::ValuesIn(kCrops), RowName);

TEST(HeifCleanApertureTurn, KeepsTheSameRegionVisible) {
    TempDir dir;
    const std::string path = CroppedAvif(dir, "4,8,36,20", 1);
    const RgbImage before = ShownByHeifConvert(dir, path);
    for (const Transformation transformation :
         {Transformation::Rotate90, Transformation::Rotate180, Transformation::Rotate270}) {
        SCOPED_TRACE(static_cast<int>(transformation));
        const auto original = fixtures::ReadFile(path);
        RecordingPrompt prompt;
        ASSERT_TRUE(LosslessTransform::ApplyOrReport(path, transformation))
            << (prompt.Texts().empty() ? "" : prompt.Texts()[0]);
        const RgbImage expected = OrientedPixels::Apply(before, Orientation::Of(transformation));
        const RgbImage shown = ShownByHeifConvert(dir, path);
        EXPECT_EQ(shown.width, expected.width);
        EXPECT_EQ(shown.height, expected.height);
        EXPECT_TRUE(shown.pixels == expected.pixels);
        const auto image = Image::FromFile(path);
        EXPECT_EQ(image->GetWidth(), expected.width);
        EXPECT_EQ(image->GetHeight(), expected.height);
        fixtures::WriteFile(path, original);
    }
}

} // namespace
