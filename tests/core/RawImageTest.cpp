/*
 * Checks which picture a camera RAW is shown as, at what size and turned which way. Fixtures are
 * DNG files whose four coloured quarters make a wrong turn visible in the corners, with options
 * for the preview, the colour matrix and the sensor data. The tests write such a file, open it
 * through Image and compare size and corners. Between them they cover the choice of source: the
 * camera's preview, the sensor data at half size, or a JPEG found through the metadata when LibRaw
 * cannot read the file.
 */
#include "pictures/ImageFormats.h"
#include "pictures/imaging/Image.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/raw/RawFacts.h"
#include "pictures/raw/RawFile.h"
#include "pictures/raw/RawSidecar.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RawFixtures.h"
#include "support/ScopedPixelBudget.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

// Writes the fixture and opens it by its path, as a picture in a folder would be. The image may be
// invalid, and the callers check that. A test that opens two files gives the second its own name.
std::unique_ptr<Image> OpenDng(const TempDir& dir, const fixtures::DngOptions& options,
                               const std::string& name = "IMG_0001.DNG") {
    const std::string path = dir.File(name);
    fixtures::WriteFile(path, fixtures::MakeDng(options));
    return Image::FromFile(path);
}

// A scene of quarters of this size, with a preview of that size (none when 0 x 0).
fixtures::DngOptions Sized(int sceneWidth, int sceneHeight, int previewWidth, int previewHeight) {
    // The other options keep their defaults, so the file still has its colour matrix and its small
    // thumbnail unless the test removes them.
    fixtures::DngOptions options;
    options.scene = fixtures::Quarters(sceneWidth, sceneHeight);
    options.previewWidth = previewWidth;
    options.previewHeight = previewHeight;
    return options;
}

std::string CornersOf(Image& image) {
    const RgbImage* pixels = image.GetPixels(image.GetWidth(), image.GetHeight());
    return pixels ? fixtures::CornerColours(*pixels) : std::string();
}

// The other tests lean on this one: if LibRaw stopped reading the fixture, their failures would
// say little about Image.
TEST(RawImage, TheFixtureIsARawLibRawReads) {
    const auto bytes = fixtures::MakeDng();
    EXPECT_EQ(ImageFormats::Sniff(bytes), ImageFormat::Raw);
    const RawFile file(bytes);
    ASSERT_TRUE(file.IsValid());
    EXPECT_EQ(file.GetFacts().width, 64);
    EXPECT_EQ(file.GetFacts().height, 48);
    EXPECT_EQ(file.GetFacts().make, "Vel");
    EXPECT_TRUE(file.GetFacts().cameraKnown);
}

struct OrientationRow {
    const char* name;
    int orientation;
    const char* corners; // top left, top right, bottom left, bottom right
};
// The corners follow from RGBW upright: mirroring swaps left and right to give GRWB, and a
// clockwise quarter gives BRWG.
constexpr OrientationRow kOrientations[] = {
    {"AsStored", 1, "RGBW"},  {"Mirrored", 2, "GRWB"},      {"Turned180", 3, "WBGR"},
    {"Clockwise", 6, "BRWG"}, {"Anticlockwise", 8, "GWRB"},
};

class RawOrientation : public testing::TestWithParam<OrientationRow> {};

// The camera's JPEG is shown, the largest the file carries (not IFD0's 16 x 12 thumbnail),
// turned by the RAW's orientation.
TEST_P(RawOrientation, ThePreviewIsShownTurnedByTheRawsOrientation) {
    TempDir dir;
    fixtures::DngOptions options;
    options.orientation = GetParam().orientation;
    const auto image = OpenDng(dir, options);
    ASSERT_TRUE(image->IsValid());
    // The EXIF orientations from 5 to 8 swap the axes, so the default 480 by 360 preview is shown
    // as 360 by 480.
    const bool swapped = GetParam().orientation >= 5;
    EXPECT_EQ(image->GetWidth(), swapped ? 360 : 480);
    EXPECT_EQ(image->GetHeight(), swapped ? 480 : 360);
    EXPECT_EQ(CornersOf(*image), GetParam().corners);
}

// Without a preview the sensor data is decoded at half size: the scene's own size.
TEST_P(RawOrientation, WithoutAPreviewTheSensorDataIsDecodedAtHalfSize) {
    TempDir dir;
    fixtures::DngOptions options = Sized(32, 24, 0, 0);
    options.orientation = GetParam().orientation;
    const auto image = OpenDng(dir, options);
    ASSERT_TRUE(image->IsValid());
    const bool swapped = GetParam().orientation >= 5;
    EXPECT_EQ(image->GetWidth(), swapped ? 24 : 32);
    EXPECT_EQ(image->GetHeight(), swapped ? 32 : 24);
    EXPECT_EQ(CornersOf(*image), GetParam().corners);
}

INSTANTIATE_TEST_SUITE_P(Rows, RawOrientation, testing::ValuesIn(kOrientations), RowName);

TEST(RawImage, ThumbnailsComeFromThePreviewAtAReducedScale) {
    TempDir dir;
    fixtures::DngOptions options = Sized(400, 300, 1600, 1200);
    const auto image = OpenDng(dir, options);
    ASSERT_EQ(image->GetWidth(), 1600);
    // The hint comes before the first request for pixels, so that the JPEG can be decoded small
    // from the start.
    image->SetDecodeHint(400, 300);
    const RgbImage thumbnail = image->MakeThumbnail(400, 300);
    EXPECT_EQ(fixtures::CornerColours(thumbnail), "RGBW");
    // The JPEG's DCT scaling: a quarter of the preview covers the thumbnail.
    const RgbImage* decoded = image->GetPixels(400, 300);
    ASSERT_NE(decoded, nullptr);
    // 1600 / 4 = 400: the pixels in memory are those of the reduced decode, not the full preview.
    EXPECT_EQ(decoded->width, 400);
}

TEST(RawImage, ASmallPreviewGivesWayToLargerSensorData) {
    TempDir dir;
    // The preview is 160 wide while the sensor data at half size gives 320, so the larger source
    // wins.
    fixtures::DngOptions options = Sized(320, 240, 160, 120);
    const auto image = OpenDng(dir, options);
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), 320);
    EXPECT_EQ(CornersOf(*image), "RGBW");
}

TEST(RawImage, AnUnknownCameraIsShownFromItsPreviewAlone) {
    TempDir dir;
    fixtures::DngOptions options = Sized(320, 240, 160, 120);
    // The sizes are those of the test above, but without the colour matrix the larger sensor data
    // is passed over and the width stays 160.
    options.colorMatrix = false;
    const auto image = OpenDng(dir, options);
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), 160);
    EXPECT_EQ(CornersOf(*image), "RGBW");

    // With the preview gone as well there is nothing left to show, so the image is invalid.
    options.previewWidth = 0;
    options.previewHeight = 0;
    EXPECT_FALSE(OpenDng(dir, options, "none.dng")->IsValid());
}

// A body newer than LibRaw writes sensor data it cannot read at all: the camera's JPEG, found by
// exiv2, is shown, turned by the RAW's orientation, and Image Information says why.
TEST(RawImage, SensorDataLibRawCannotReadIsShownFromThePreviewExiv2Finds) {
    TempDir dir;
    fixtures::DngOptions options = Sized(32, 24, 0, 0);
    // No preview and no small thumbnail, so the JPEG added below is the only picture left to find.
    options.smallThumbnail = false;
    options.sensorCompression = 5;
    options.orientation = 6;
    const std::string path = dir.File("DSC_0001.NEF");
    fixtures::WriteFile(path, fixtures::MakeDng(options));
    fixtures::MetadataFields fields;
    fields.exifThumbnail = fixtures::EncodeJpeg(fixtures::Quarters(480, 360));
    fixtures::WriteMetadata(path, fields);
    // Makes sure LibRaw really refuses this file; otherwise the test could pass without reaching
    // the fallback.
    ASSERT_FALSE(RawFile(fixtures::ReadFile(path)).IsValid());

    const auto image = Image::FromFile(path);
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), 360);
    EXPECT_EQ(image->GetHeight(), 480);
    EXPECT_EQ(CornersOf(*image), "BRWG");
    const auto record = PictureMetadata::ReadCameraRecord(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->rawNote, RawFacts::kUnknownCamera);
    // A turn starts from the orientation it is shown in.
    ASSERT_EQ(RawSidecar::Turn(path, Transformation::Rotate90, nullptr), std::nullopt);
    // Orientation 6 and another quarter make a half turn, WBGR. Had the turn started from upright,
    // the corners would still read BRWG.
    EXPECT_EQ(CornersOf(*Image::FromFile(path)), "WBGR");
}

TEST(RawImage, TheSensorDecodeKeepsToThePixelBudget) {
    TempDir dir;
    fixtures::DngOptions options = Sized(320, 240, 0, 0);
    // The picture's 320 * 240 = 76,800 pixels would fit, but the sensor data behind it is twice as
    // wide and high, 640 * 480 = 307,200, and does not.
    const ScopedPixelBudget budget(100000);
    const auto image = OpenDng(dir, options);
    // Opening still succeeds, since the size is known without decoding; the limit shows only when
    // pixels are asked for.
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetPixels(320, 240), nullptr);
    // A decode refused for the budget is not reported as memory running out.
    EXPECT_FALSE(image->RanOutOfMemory());
}

} // namespace
