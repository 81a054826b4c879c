/*
 * Writes pictures into a temporary directory, constructs a CPicture on them and checks what that
 * leaves behind: thumbnail files 100 and 400 pixels wide, the list bitmap, the recorded messages
 * and the number of decodes. The constructor does the update, so a test that needs existing
 * thumbnails first makes and drops one CPicture, then alters files and times, and constructs a
 * second to observe. Modification times have to be set after the writes, which would replace them.
 * Thumbnail sizes are read with TurboJPEG directly, apart from the code under test.
 */
#include "pictures/CPicture.h"
#include "pictures/colour/ThumbnailColourMark.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "pictures/metadata/ExifOrientation.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <filesystem>
#include <memory>

namespace {

struct JpegInfo {
    int width = 0;
    int height = 0;
};

// Reads the header alone. A file that cannot be read as a JPEG gives 0 by 0, which fails the size
// checks of the callers.
JpegInfo ReadJpegSize(const std::string& path) {
    const auto bytes = fixtures::ReadFile(path);
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    JpegInfo info;
    int subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &info.width, &info.height,
                            &subsampling, &colorspace) != 0)
        return {};
    return info;
}

// Quality 100 makes every quantisation step 1.
bool HasQuality100Tables(const std::string& path) {
    const auto bytes = fixtures::ReadFile(path);
    const auto segments = JpegMarkers::Scan(bytes);
    if (!segments)
        return false;
    int tables = 0;
    for (const auto& segment : *segments) {
        if (segment.marker != 0xDB)
            continue;
        // A 0xDB segment can hold several quantisation tables, here 65 bytes apiece: one byte for
        // precision and table number, then 64 steps. A remainder shorter than 65 bytes is not
        // read.
        for (std::size_t at = segment.payload; at + 65 <= segment.end; at += 65, ++tables) {
            // A high half other than 0 means two-byte steps, which would not fit the stride of 65.
            if (bytes[at] >> 4 != 0)
                return false;
            for (std::size_t i = 1; i <= 64; ++i) {
                if (bytes[at + i] != 1)
                    return false;
            }
        }
    }
    // A file without tables has shown nothing, so it does not pass.
    return tables > 0;
}

class Thumbnails : public ::testing::Test {
protected:
    std::string Thumb(int size, const std::string& base = "photo") const {
        const std::string kind = "THUMB" + std::to_string(size);
        return dir.File(kind + "/" + base + "_" + kind + ".jpg");
    }
    // Gives the image and its thumbnails the modification times, in whole seconds.
    void SetTimes(std::time_t image, std::time_t thumb100, std::time_t thumb400,
                  const std::string& name = "photo.jpg") {
        fixtures::SetMTime(dir.File(name), image);
        fixtures::SetMTime(Thumb(100), thumb100);
        fixtures::SetMTime(Thumb(400), thumb400);
    }

    TempDir dir;
    RecordingPrompt prompt;
};

// The height is size * height / width with the fraction cut off: 100 * 640 / 480 is 133.3 and
// gives 133. For 300 by 87 exact arithmetic gives 29 and 116, yet 28 and 115 are expected, because
// in doubles 0.29 * 100 comes out just below 29. Integer arithmetic or rounding would break these
// rows. A width of 0 gives height 0.
TEST(CalcThumbnailSize, WidthIsNominalHeightFollowsInDoublePrecision) {
    const struct {
        int width, height, size, thumbWidth, thumbHeight;
    } cases[] = {
        {640, 480, 100, 100, 75},
        {640, 480, 400, 400, 300},
        {480, 640, 100, 100, 133},
        {480, 640, 400, 400, 533},
        {3000, 2000, 100, 100, 66},
        {3000, 2000, 400, 400, 266},
        {300, 87, 100, 100, 28},
        {300, 87, 400, 400, 115},
        {0, 480, 100, 100, 0},
        {0, 0, 400, 400, 0},
        // Never less than one row: 0.8 and 3.2 rows.
        {4000, 32, 100, 100, 1},
        {4000, 32, 400, 400, 3},
        {65535, 1, 400, 400, 1},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that a result left unset shows up even where 0 is expected.
        int width = -1, height = -1;
        CPicture::CalcThumbnailSize(c.size, c.width, c.height, width, height);
        EXPECT_EQ(width, c.thumbWidth) << c.width << "x" << c.height << " @" << c.size;
        EXPECT_EQ(height, c.thumbHeight) << c.width << "x" << c.height << " @" << c.size;
    }
}

struct ShapeRow {
    const char* name;
    const char* file;
    int width, height;
    int height100, height400;
};

// Small pictures are enlarged, so 160 by 120 still gives 400 by 300. GifBand meets the lower
// limit: 0.4 rows become 1 at the small size, while 1.6 are cut to 1 at the large one.
const ShapeRow kShapeRows[] = {
    {"Landscape", "landscape.jpg", 640, 480, 75, 300},
    {"Portrait", "portrait.jpg", 480, 640, 133, 533},
    {"Narrow", "narrow.jpg", 300, 87, 28, 115},
    {"Gif", "anim.gif", 160, 120, 75, 300},
    {"Strip", "strip.jpg", 4000, 32, 1, 3},
    {"GifBand", "band.gif", 4000, 16, 1, 1},
    {"TallGif", "tall.gif", 120, 160, 133, 533},
};

// Thumbnails already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ThumbnailShapes : public Thumbnails, public testing::WithParamInterface<ShapeRow> {};

TEST_P(ThumbnailShapes, MadeForEveryShapeAndKindWithOneDecode) {
    const ShapeRow& row = GetParam();
    const std::string name = row.file;
    if (name.ends_with(".gif"))
        fixtures::WriteSimpleGif(dir.File(name), row.width, row.height);
    else
        fixtures::WriteJpeg(dir.File(name), row.width, row.height);
    // The counter is not reset between tests, so the difference is compared and not the value.
    const auto before = Image::GetDecodeCount();
    const CPicture picture(dir.File(name), "");
    EXPECT_EQ(Image::GetDecodeCount(), before + 1) << "one decode for both sizes";
    const std::string base = name.substr(0, name.find('.'));
    const JpegInfo small = ReadJpegSize(Thumb(100, base));
    const JpegInfo large = ReadJpegSize(Thumb(400, base));
    EXPECT_EQ(small.width, 100);
    EXPECT_EQ(small.height, row.height100);
    EXPECT_EQ(large.width, 400);
    EXPECT_EQ(large.height, row.height400);
    EXPECT_TRUE(HasQuality100Tables(Thumb(100, base)));
    EXPECT_TRUE(HasQuality100Tables(Thumb(400, base)));
    const auto bitmap = picture.GetListBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 100);
    EXPECT_EQ(bitmap->height, row.height100);
    EXPECT_TRUE(prompt.GetShown().empty());
    // Written through temporary files that were renamed into place: nothing else is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("THUMB100")), {}), 1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("THUMB400")), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ThumbnailShapes, testing::ValuesIn(kShapeRows), RowName);

// Columns of pure red and pure blue one pixel wide: a thumbnail with colour at half resolution
// would show them as one muddy purple.
TEST_F(Thumbnails, OnePixelColourDetailStaysSharp) {
    // At 400 pixels wide the large thumbnail is as wide as the picture, so no scaling blends the
    // columns. The source is written with full colour resolution, which leaves the thumbnail's own
    // encoding to be judged.
    RgbImage stripes{400, 64, {}};
    stripes.pixels.resize(400 * 64 * 3);
    for (int y = 0; y < stripes.height; ++y)
        for (int x = 0; x < stripes.width; ++x)
            stripes.pixels[(static_cast<std::size_t>(y) * 400 + x) * 3 + (x % 2 == 0 ? 0 : 2)] =
                255;
    fixtures::WriteFile(dir.File("photo.jpg"),
                        fixtures::EncodeJpeg(stripes, 100, fixtures::Subsampling::S444));
    const CPicture picture(dir.File("photo.jpg"), "");
    auto thumbnail = Image::FromFile(Thumb(400));
    const RgbImage* pixels = thumbnail->GetPixels(400, 64);
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->width, 400);
    for (int x = 0; x < 400; ++x) {
        const std::uint8_t* pixel = &pixels->pixels[(static_cast<std::size_t>(32) * 400 + x) * 3];
        // Even columns are red and odd ones blue, so the strong channel changes with x. The limits
        // 230 and 25 leave room for the losses of two JPEG encodings.
        const int strong = x % 2 == 0 ? pixel[0] : pixel[2];
        const int weak = x % 2 == 0 ? pixel[2] : pixel[0];
        EXPECT_GE(strong, 230) << "column " << x;
        EXPECT_LE(weak, 25) << "column " << x;
    }
}

TEST_F(Thumbnails, ExifOrientationTurnsTheThumbnails) {
    const auto plain = fixtures::EncodeJpeg(fixtures::MakePattern(640, 480));
    // Orientation 6 means a quarter turn for display, so 640 by 480 counts as 480 by 640: 100 *
    // 640 / 480 gives 133 rows instead of 75.
    fixtures::WriteFile(dir.File("photo.jpg"), *ExifOrientation::Write(plain, 6));
    const CPicture picture(dir.File("photo.jpg"), "");
    EXPECT_EQ(ReadJpegSize(Thumb(100)).height, 133);
    EXPECT_EQ(ReadJpegSize(Thumb(400)).height, 533);
    EXPECT_EQ(ReadJpegSize(Thumb(400)).width, 400);
}

TEST_F(Thumbnails, UpToDatePictureIsNotDecodedButGetsItsListBitmap) {
    fixtures::WriteJpeg(dir.File("photo.jpg"), 640, 480);
    { const CPicture first(dir.File("photo.jpg"), ""); }
    SetTimes(1'000'000, 1'000'001, 1'000'001);
    const auto before = Image::GetDecodeCount();
    const CPicture picture(dir.File("photo.jpg"), "");
    EXPECT_EQ(Image::GetDecodeCount(), before);
    // A rewritten thumbnail would carry the present time, so the old times show that the files
    // were left alone.
    EXPECT_EQ(fixtures::GetMTime(Thumb(100)), 1'000'001);
    EXPECT_EQ(fixtures::GetMTime(Thumb(400)), 1'000'001);
    const auto bitmap = picture.GetListBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 100);
    EXPECT_EQ(bitmap->height, 75);
    EXPECT_EQ(bitmap->pixels.size(), 100u * 75 * 3);
    EXPECT_EQ(Image::GetDecodeCount(), before + 1) << "only the 100-pixel file";
}

TEST_F(Thumbnails, EqualTimesAreStaleAndOneSecondNewerIsFresh) {
    fixtures::WriteJpeg(dir.File("photo.jpg"), 640, 480);
    { const CPicture first(dir.File("photo.jpg"), ""); }
    // Stand-ins (thumbnails of today's kind, sRGB) that show whether a thumbnail was rewritten.
    const auto marker =
        ThumbnailColourMark::Add(fixtures::EncodeJpeg(fixtures::MakePattern(100, 10)));
    fixtures::WriteFile(Thumb(100), marker);
    fixtures::WriteFile(Thumb(400), marker);
    // The 100-pixel thumbnail shares the picture's second and must be remade; the 400-pixel one is
    // a second newer and must keep its bytes. Set earlier, these times would be lost to the writes
    // above.
    SetTimes(2'000'000, 2'000'000, 2'000'001);
    const CPicture picture(dir.File("photo.jpg"), "");
    EXPECT_NE(fixtures::ReadFile(Thumb(100)), marker);
    EXPECT_EQ(ReadJpegSize(Thumb(100)).height, 75);
    EXPECT_EQ(fixtures::ReadFile(Thumb(400)), marker);
    EXPECT_TRUE(prompt.GetShown().empty());
}

TEST_F(Thumbnails, ReadOnlyStaleThumbnailIsKeptAndTheOtherSizeStillMade) {
    fixtures::WriteJpeg(dir.File("photo.jpg"), 640, 480);
    { const CPicture first(dir.File("photo.jpg"), ""); }
    const auto old100 = fixtures::EncodeJpeg(fixtures::MakePattern(100, 10));
    fixtures::WriteFile(Thumb(100), old100);
    // Removed so that this size has to be made, which shows that the failure at 100 pixels does
    // not end the update.
    std::filesystem::remove(Thumb(400));
    fixtures::SetMTime(dir.File("photo.jpg"), 3'000'000);
    fixtures::SetMTime(Thumb(100), 3'000'000);
    fixtures::MakeReadOnly(Thumb(100));

    const CPicture picture(dir.File("photo.jpg"), "");
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Could not delete older thumbnail file: " +
                                                       Thumb(100) + "\n\nFile is read-only."});
    EXPECT_EQ(fixtures::ReadFile(Thumb(100)), old100);
    EXPECT_EQ(ReadJpegSize(Thumb(400)).height, 300);
    const auto bitmap = picture.GetListBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->height, 10) << "the list bitmap comes from the old file";
}

TEST_F(Thumbnails, PlainFileInPlaceOfTheDirectoryStopsTheUpdate) {
    fixtures::WriteJpeg(dir.File("photo.jpg"), 640, 480);
    fixtures::WriteFile(dir.File("THUMB100"), std::string("in the way"));
    const auto before = Image::GetDecodeCount();
    const CPicture picture(dir.File("photo.jpg"), "");
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"A non-directory file entity exists at: " +
                                                       dir.File("THUMB100")});
    EXPECT_FALSE(fixtures::Exists(Thumb(400)));
    EXPECT_EQ(picture.GetListBitmap(), nullptr);
    // An unchanged count shows that the update gave up before decoding the picture, and the absent
    // 400-pixel file that it did not go on to the other size.
    EXPECT_EQ(Image::GetDecodeCount(), before);
}

TEST_F(Thumbnails, CorruptImageLosesItsStaleThumbnails) {
    fixtures::WriteJpeg(dir.File("photo.jpg"), 640, 480);
    { const CPicture first(dir.File("photo.jpg"), ""); }
    fixtures::WriteFile(dir.File("photo.jpg"), std::string("\xFF\xD8\xFF garbage", 12));
    // Both thumbnails are stale, one by an equal time and one by a second. The new content cannot
    // be decoded, so they go without being replaced.
    SetTimes(4'000'000, 4'000'000, 3'999'999);
    const CPicture picture(dir.File("photo.jpg"), "");
    EXPECT_FALSE(fixtures::Exists(Thumb(100)));
    EXPECT_FALSE(fixtures::Exists(Thumb(400)));
    EXPECT_EQ(picture.GetListBitmap(), nullptr);
    EXPECT_TRUE(prompt.GetShown().empty());
}

TEST_F(Thumbnails, MissingImageIsReportedAndItsThumbnailsKept) {
    fixtures::WriteJpeg(dir.File("photo.jpg"), 640, 480);
    { const CPicture first(dir.File("photo.jpg"), ""); }
    // A missing file is treated unlike a corrupt one: the user is told and the thumbnails stay,
    // where the corrupt picture above lost its thumbnails without a message.
    std::filesystem::remove(dir.File("photo.jpg"));
    const CPicture picture(dir.File("photo.jpg"), "");
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"This image file doesn't appear to exist: " +
                                                       dir.File("photo.jpg")});
    EXPECT_TRUE(fixtures::Exists(Thumb(100)));
    EXPECT_TRUE(fixtures::Exists(Thumb(400)));
}

TEST_F(Thumbnails, BadFilesGetNoThumbnailAndNoMessage) {
    auto huge =
        fixtures::EncodeJpeg(fixtures::MakePattern(16, 16), 90, fixtures::Subsampling::S420, true);
    // Finds the progressive frame header, 0xFF 0xC2, and rewrites its size. Two bytes of length
    // and one of precision follow the marker, then height at i + 5 and width at i + 7, high byte
    // first: 65000 is 253 * 256 + 232. A picture of 16 by 16 pixels then claims over four billion.
    // The loop bound keeps the last write, at i + 8, inside the data.
    for (std::size_t i = 0; i + 9 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC2) {
            huge[i + 5] = huge[i + 7] = 65000 >> 8;
            huge[i + 6] = huge[i + 8] = 65000 & 255;
            break;
        }
    }
    std::vector<std::uint8_t> random(3000);
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty.jpg", {}},
        {"random.jpg", random},
        {"png.jpg", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}},
        {"huge.jpg", huge},
        {"random.gif", std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3}},
    };
    for (const auto& c : cases) {
        fixtures::WriteFile(dir.File(c.name), c.bytes);
        const CPicture picture(dir.File(c.name), "");
        const std::string base = std::string(c.name).substr(0, std::string(c.name).find('.'));
        EXPECT_FALSE(fixtures::Exists(Thumb(100, base))) << c.name;
        EXPECT_FALSE(fixtures::Exists(Thumb(400, base))) << c.name;
        EXPECT_EQ(picture.GetListBitmap(), nullptr) << c.name;
    }
    EXPECT_TRUE(prompt.GetShown().empty());

    // A truncated file may give a partly grey thumbnail, but never a wrong-sized one.
    const auto whole = fixtures::EncodeJpeg(fixtures::MakePattern(640, 480));
    fixtures::WriteFile(dir.File("cut.jpg"),
                        std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 3));
    const CPicture cut(dir.File("cut.jpg"), "");
    // Whether a cut file gets a thumbnail is left open; if it does, it must have the 75 rows of
    // the full 640 by 480 picture, not fewer for the lost part.
    if (fixtures::Exists(Thumb(100, "cut"))) {
        EXPECT_EQ(ReadJpegSize(Thumb(100, "cut")).height, 75);
    }
}

TEST_F(Thumbnails, TurnedPictureGetsNewThumbnailsInTheSameSecond) {
    fixtures::WriteJpeg(dir.File("photo.jpg"), 640, 480, fixtures::Subsampling::S444);
    CPicture picture(dir.File("photo.jpg"), "");
    SetTimes(5'000'000, 5'000'000, 5'000'000);
    // Named so that the lease lasts until the test ends; a temporary would be gone before Rotate90
    // runs.
    const ImageLease held = picture.LeaseImage();
    picture.Rotate90();
    // Turned, the picture is 480 by 640, so 75 rows become 133 and 300 become 533. The bitmap
    // below comes from the same CPicture, so one kept from before the turn would show as 75 rows.
    EXPECT_EQ(ReadJpegSize(Thumb(100)).height, 133);
    EXPECT_EQ(ReadJpegSize(Thumb(400)).height, 533);
    const auto bitmap = picture.GetListBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->height, 133);
}

} // namespace
