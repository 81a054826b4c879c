/*
 * Tests how Image reads, decodes, turns and shrinks JPEG and GIF files, and how AreaScaler
 * averages pixels. Most tests build a small picture in memory, encode it, write it to a temporary
 * directory and open it with Image::FromFile, then compare GetPixels and MakeThumbnail with values
 * worked out from the source. The process-wide decode count shows when a decode was reused or
 * refused, so tests compare it with a reading taken just before. Later tests feed in oversized,
 * damaged and cut files, where an invalid image, a null pixel pointer or an empty thumbnail is the
 * expected answer.
 */
#include "pictures/imaging/Image.h"
#include "pictures/imaging/AreaScaler.h"
#include "pictures/metadata/ExifOrientation.h"
#include "support/ColourFixtures.h"
#include "support/Fixtures.h"
#include "support/ScopedPixelBudget.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using fixtures::Subsampling;

using Rgb = std::array<int, 3>;

// Pixels lie row by row, three bytes each, with no padding between rows: in an image 100 wide,
// pixel (2, 1) starts at (100 + 2) * 3 = 306. The cast comes first so that the product is not
// computed in int. Callers must keep x and y inside the image.
Rgb PixelAt(const RgbImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// Each channel is judged alone and a difference equal to the tolerance still passes, so one bad
// channel cannot hide behind two good ones.
bool Near(Rgb a, Rgb b, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(a[c] - b[c]) > tolerance)
            return false;
    }
    return true;
}

double MeanDifference(const RgbImage& a, const RgbImage& b) {
    // Images of different sizes have no pixels to pair up. The huge result makes a "less than"
    // check fail and keeps the loop from reading past the shorter buffer.
    if (a.width != b.width || a.height != b.height)
        return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int{a.pixels[i]} - int{b.pixels[i]});
    return sum / static_cast<double>(a.pixels.size());
}

// Calls colour once for each pixel. Its channels must lie in 0 to 255, because the cast to a byte
// keeps only the low eight bits.
RgbImage Filled(int width, int height, const std::function<Rgb(int, int)>& colour) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            for (int i = 0; i < 3; ++i)
                image.pixels[at + i] = static_cast<std::uint8_t>(c[i]);
        }
    }
    return image;
}

// A smooth picture: JPEG keeps it close enough to compare pixels after a round trip.
RgbImage Smooth(int width, int height) {
    // Every channel stays in byte range. At 96 x 64 red ends at 95 * 255 / 96 = 252, and blue runs
    // from 128 - 25 = 103 at the bottom left to 128 + 37 = 165 or so near the top right.
    return Filled(width, height, [&](int x, int y) {
        return Rgb{x * 255 / width, y * 255 / height, 128 + (x - y) * 64 / (width + height)};
    });
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Red, green, blue and white quarters, so every turn and mirror shows.
RgbImage Quarters(int width, int height) {
    return Filled(width, height, [&](int x, int y) {
        const bool right = x >= width / 2;
        const bool bottom = y >= height / 2;
        return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    });
}

std::vector<std::uint8_t> EncodeCmyk(const RgbImage& rgb) {
    // Adobe's convention, which TurboJPEG's CMYK files follow too: 255 means no ink, so a
    // colour without black ink is stored as its R, G, B and 255.
    std::vector<std::uint8_t> cmyk;
    for (std::size_t i = 0; i < rgb.pixels.size(); i += 3) {
        cmyk.insert(cmyk.end(), rgb.pixels.begin() + i, rgb.pixels.begin() + i + 3);
        cmyk.push_back(255);
    }
    // The deleter destroys the compressor on the throwing path too.
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means packed rows, here width * 4 bytes. Since out starts as null, TurboJPEG
    // allocates the buffer itself, so the bytes are copied into a vector before tjFree releases
    // it.
    if (tjCompress2(handle.get(), cmyk.data(), rgb.width, 0, rgb.height, TJPF_CMYK, &out, &size,
                    TJSAMP_444, 95, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle.get()));
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

// Calls that leave the name out overwrite the same picture.jpg, so tests finish with one image
// before they make the next in that directory. The name stays .jpg even when the bytes are a GIF
// or a PNG.
std::unique_ptr<Image> ImageOf(const TempDir& dir, const std::vector<std::uint8_t>& bytes,
                               const std::string& name = "picture.jpg") {
    fixtures::WriteFile(dir.File(name), bytes);
    return Image::FromFile(dir.File(name));
}

TEST(Image, SizesComeFromTheHeaderWithoutADecode) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("base.jpg"), 321, 123);
    fixtures::WriteJpeg(dir.File("prog.jpg"), 321, 123, Subsampling::S422, 90, true);
    fixtures::WriteJpeg(dir.File("gray.jpg"), 321, 123, Subsampling::Gray);
    fixtures::WriteSimpleGif(dir.File("simple.gif"), 321, 123);
    // The count is shared by all images in the process and earlier tests may have raised it, so
    // only the change from here on means anything.
    const auto before = Image::GetDecodeCount();
    for (const char* name : {"base.jpg", "prog.jpg", "gray.jpg", "simple.gif"}) {
        const auto image = Image::FromFile(dir.File(name));
        EXPECT_TRUE(image->IsValid()) << name;
        EXPECT_EQ(image->GetWidth(), 321) << name;
        EXPECT_EQ(image->GetHeight(), 123) << name;
    }
    EXPECT_EQ(Image::GetDecodeCount(), before);
}

TEST(Image, DecodesEveryKindOfJpeg) {
    TempDir dir;
    const RgbImage source = Smooth(96, 64);
    const auto cmyk = EncodeCmyk(source);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        RgbImage expected;
    } cases[] = {
        {"baseline 4:2:0", fixtures::EncodeJpeg(source, 95, Subsampling::S420), source},
        {"baseline 4:4:4", fixtures::EncodeJpeg(source, 95, Subsampling::S444), source},
        {"progressive 4:2:2", fixtures::EncodeJpeg(source, 95, Subsampling::S422, true), source},
        // Printed through the standard CMYK profile, as lcms's own jpgicc prints it.
        {"cmyk", cmyk, fixtures::JpgiccToSrgb(dir, cmyk, fixtures::kStandardCmykProfile)},
    };
    // JPEG loses a little, so the mean over all channel values must stay under 3 levels instead of
    // matching exactly. The CMYK row is compared with jpgicc's rendering of the same bytes, since
    // ink colours do not come back as the RGB they were made from.
    for (const auto& c : cases) {
        const auto image = ImageOf(dir, c.bytes);
        const RgbImage* pixels = image->GetPixels(96, 64);
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_LT(MeanDifference(*pixels, c.expected), 3.0) << c.name;
    }

    const auto gray = ImageOf(dir, fixtures::EncodeJpeg(source, 95, Subsampling::Gray));
    const RgbImage* pixels = gray->GetPixels(96, 64);
    ASSERT_NE(pixels, nullptr);
    // A grey file must decode to three equal channels; the colour of the source is gone, so only
    // neutrality can be checked.
    const Rgb middle = PixelAt(*pixels, 48, 32);
    EXPECT_EQ(middle[0], middle[1]);
    EXPECT_EQ(middle[1], middle[2]);
}

// What an 800 x 600 JPEG decodes to for a request of at least minWidth x minHeight.
struct ScaleRow {
    const char* name;
    int minWidth, minHeight, width, height;
};

// The widths and heights expected here are 1/8, 1/4, 1/2 and the whole of 800 x 600. Both sides
// must be covered: 101 x 75 misses the 100 of 1/8 by one pixel and moves up to 200 x 150, and 401
// x 1 needs the whole picture for its width alone. A request beyond the picture gets the whole
// picture and is not enlarged.
const ScaleRow kScaleRows[] = {
    {"NoSizeAskedForTakesAnEighth", 0, 0, 100, 75},
    {"ExactlyAnEighth", 100, 75, 100, 75},
    {"OnePixelWiderThanAnEighth", 101, 75, 200, 150},
    {"OnePixelTallerThanAnEighth", 100, 76, 200, 150},
    {"ExactlyAHalf", 400, 300, 400, 300},
    {"WiderThanAHalf", 401, 1, 800, 600},
    {"TheWholePicture", 800, 600, 800, 600},
    {"MoreThanThePictureHas", 5000, 5000, 800, 600},
};

class DecodeScale : public testing::TestWithParam<ScaleRow> {};

TEST_P(DecodeScale, IsTheSmallestThatCoversTheRequest) {
    TempDir dir;
    const auto image = ImageOf(dir, fixtures::EncodeJpeg(fixtures::MakePattern(800, 600)));
    const RgbImage* pixels = image->GetPixels(GetParam().minWidth, GetParam().minHeight);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, GetParam().width);
    EXPECT_EQ(pixels->height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Requests, DecodeScale, testing::ValuesIn(kScaleRows), RowName);

TEST(Image, OneDecodeServesEveryRequestItCovers) {
    TempDir dir;
    const auto image = ImageOf(dir, fixtures::EncodeJpeg(fixtures::MakePattern(1600, 1200)));
    const auto before = Image::GetDecodeCount();
    // The hint has to come before the first thumbnail. For 100 x 75 alone a decode of 200 x 150
    // would do, and the 400 x 300 thumbnail would then need a second one; with the hint the first
    // decode is already 400 x 300.
    image->SetDecodeHint(400, 300);
    EXPECT_EQ(image->MakeThumbnail(100, 75).width, 100);
    const RgbImage big = image->MakeThumbnail(400, 300);
    EXPECT_EQ(big.width, 400);
    EXPECT_EQ(big.height, 300);
    EXPECT_EQ(image->GetPixels(10, 10)->width, 400) << "the kept decode is reused";
    EXPECT_EQ(Image::GetDecodeCount(), before + 1);

    // The kept 400 x 300 pixels cannot cover this request, so the count must rise by exactly one
    // more.
    EXPECT_EQ(image->GetPixels(1600, 1200)->width, 1600) << "a larger request decodes again";
    EXPECT_EQ(Image::GetDecodeCount(), before + 2);
}

TEST(Image, ThumbnailIsTheAreaAverageOfTheSource) {
    TempDir dir;
    // One-pixel stripes of black and white average to grey; point sampling would keep one colour.
    const RgbImage stripes = Filled(640, 480, [](int x, int) {
        return x % 2 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    });
    // Full quality without chroma subsampling keeps the stripes from being blurred by the encoder.
    const auto image = ImageOf(dir, fixtures::EncodeJpeg(stripes, 100, Subsampling::S444));
    const RgbImage thumbnail = image->MakeThumbnail(100, 75);
    ASSERT_EQ(thumbnail.width, 100);
    ASSERT_EQ(thumbnail.height, 75);
    // One thumbnail pixel covers 6.4 source columns, of which 3 to 3.4 are white. An exact average
    // therefore lies between about 119 and 136, inside the tolerance of 12 around 128, while a
    // single sampled column would give 0 or 255.
    for (int x = 0; x < 100; x += 7)
        EXPECT_TRUE(Near(PixelAt(thumbnail, x, 37), {128, 128, 128}, 12)) << x;
}

TEST(AreaScaler, MatchesAnExactBoxFilter) {
    const RgbImage source = fixtures::MakePattern(37, 23, 7);
    // The sizes cover fractional steps both ways, an unchanged size, shrinking in one direction
    // only, and the whole picture averaged into one pixel.
    for (const auto& [width, height] : {std::pair{10, 7}, {37, 23}, {5, 23}, {1, 1}}) {
        const RgbImage scaled = AreaScaler::Scale(source, width, height);
        ASSERT_EQ(scaled.width, width);
        ASSERT_EQ(scaled.height, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The exact footprint of the output pixel, in source pixels.
                const double x0 = x * 37.0 / width, x1 = (x + 1) * 37.0 / width;
                const double y0 = y * 23.0 / height, y1 = (y + 1) * 23.0 / height;
                std::array<double, 3> sum{};
                for (int sy = 0; sy < 23; ++sy) {
                    // The weight of a source row is the length of its overlap with the footprint;
                    // the outer max turns the negative overlap of rows outside it into zero.
                    const double wy =
                        std::max(0.0, std::min(y1, sy + 1.0) - std::max(y0, 1.0 * sy));
                    for (int sx = 0; sx < 37; ++sx) {
                        // Columns are weighted the same way. For width 10 and x = 1 the footprint
                        // runs from 3.7 to 7.4: column 3 weighs 0.3, columns 4 to 6 weigh 1 each
                        // and column 7 weighs 0.4, together 3.7.
                        const double wx =
                            std::max(0.0, std::min(x1, sx + 1.0) - std::max(x0, 1.0 * sx));
                        const Rgb p = PixelAt(source, sx, sy);
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p[c] * wx * wy;
                    }
                }
                // The weights add up to this area, so dividing by it gives the mean. The tolerance
                // of 1 leaves room for rounding to whole levels.
                const double area = (x1 - x0) * (y1 - y0);
                const Rgb got = PixelAt(scaled, x, y);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c], sum[c] / area, 1.0) << x << "," << y;
            }
        }
    }
}

TEST(AreaScaler, FlatStaysFlatAndEnlargingBlends) {
    const RgbImage flat = Filled(123, 45, [](int, int) { return Rgb{17, 200, 99}; });
    // Neither 123 to 100 nor 45 to 28 is a whole ratio, so the weights are fractional everywhere.
    // If they did not add up to exactly one after rounding, some pixel would drift from the flat
    // colour.
    const RgbImage scaled = AreaScaler::Scale(flat, 100, 28);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(PixelAt(scaled, x, y), (Rgb{17, 200, 99}));

    const RgbImage two = Filled(2, 1, [](int x, int) { return x ? kWhite : Rgb{0, 0, 0}; });
    const RgbImage wide = AreaScaler::Scale(two, 8, 3);
    ASSERT_EQ(wide.width, 8);
    // Output column 3 of 8 covers source positions 0.75 to 1.0, which lies wholly in the black
    // pixel. A plain box filter or a nearest pixel would give 0 here, so a value above 40 shows
    // that neighbours are blended.
    const Rgb middle = PixelAt(wide, 3, 1);
    EXPECT_GT(middle[0], 40);
    EXPECT_LT(middle[0], 215);
    // A zero target side or an empty source gives an empty image instead of an error.
    EXPECT_TRUE(AreaScaler::Scale(two, 0, 3).IsEmpty());
    EXPECT_TRUE(AreaScaler::Scale(RgbImage{}, 4, 3).IsEmpty());
}

TEST(Image, ExifOrientationIsApplied) {
    TempDir dir;
    const auto plain = fixtures::EncodeJpeg(Quarters(64, 48), 95, Subsampling::S444);
    // The colours of the shown top-left, top-right, bottom-left and bottom-right corners.
    const std::array<std::array<Rgb, 4>, 9> corners = {{
        {},
        {kRed, kGreen, kBlue, kWhite},
        {kGreen, kRed, kWhite, kBlue},
        {kWhite, kBlue, kGreen, kRed},
        {kBlue, kWhite, kRed, kGreen},
        {kRed, kBlue, kGreen, kWhite},
        {kBlue, kRed, kWhite, kGreen},
        {kWhite, kGreen, kBlue, kRed},
        {kGreen, kWhite, kRed, kBlue},
    }};
    // Row 0 of the table is a filler so that the EXIF value can be the index. In row 6, for
    // example, the stored red top-left corner is shown at the top right and the stored blue
    // bottom-left one at the top left, which is a quarter turn clockwise.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const auto image = ImageOf(dir, *ExifOrientation::Write(plain, orientation));
        // Values 5 to 8 swap the sides, so a stored 64 x 48 is shown as 48 x 64, and requests for
        // a thumbnail must be given in the shown sides.
        const bool turned = orientation >= 5;
        EXPECT_EQ(image->GetWidth(), turned ? 48 : 64) << orientation;
        EXPECT_EQ(image->GetHeight(), turned ? 64 : 48) << orientation;
        const RgbImage thumbnail = image->MakeThumbnail(turned ? 24 : 32, turned ? 32 : 24);
        // This asks for more than either side has, which gives the whole picture. Thumbnail and
        // full pixels are both checked because the turn must reach each of them.
        const RgbImage* full = image->GetPixels(100, 100);
        ASSERT_NE(full, nullptr);
        for (const RgbImage* shown : {&thumbnail, full}) {
            ASSERT_EQ(shown->width, turned ? shown->height * 3 / 4 : shown->height * 4 / 3);
            // Samples are taken one pixel in from each edge, and the tolerance of 40 absorbs the
            // losses of JPEG and scaling while still telling the four colours apart.
            const int right = shown->width - 2, bottom = shown->height - 2;
            const Rgb got[4] = {PixelAt(*shown, 1, 1), PixelAt(*shown, right, 1),
                                PixelAt(*shown, 1, bottom), PixelAt(*shown, right, bottom)};
            for (int corner = 0; corner < 4; ++corner)
                EXPECT_TRUE(Near(got[corner], corners[orientation][corner], 40))
                    << "orientation " << orientation << " corner " << corner;
        }
    }
}

TEST(Image, GifFirstFrameOnTheScreenOverBlack) {
    TempDir dir;
    // Palette index i is (16 i, 255 - 16 i, 73 i mod 256); index 0 is transparent here.
    fixtures::GifFrame frame;
    frame.left = 4;
    frame.top = 3;
    frame.width = 10;
    frame.height = 9;
    frame.transparentIndex = 0;
    // Column 0 is transparent and the nine rows use indices 1 to 9, so rows put back in the wrong
    // order from an interlaced file show up as wrong colours.
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            frame.indices.push_back(static_cast<std::uint8_t>(x == 0 ? 0 : 1 + y % 15));
    // The second frame is filled with index 5, which is (80, 175, 109). If it were painted over
    // the first, the rows with other indices would fail below.
    fixtures::GifFrame second = frame;
    std::fill(second.indices.begin(), second.indices.end(), 5);
    for (const bool interlaced : {false, true}) {
        fixtures::WriteGif(dir.File("a.gif"), 20, 16, {frame, second}, interlaced);
        const auto image = Image::FromFile(dir.File("a.gif"));
        ASSERT_EQ(image->GetWidth(), 20);
        const RgbImage* pixels = image->GetPixels(20, 16);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(PixelAt(*pixels, 0, 0), (Rgb{0, 0, 0})) << "outside the frame";
        // This is column 0 of the frame. Painted as an ordinary colour, index 0 would show as (0,
        // 255, 0), so black proves that transparency was honoured.
        EXPECT_EQ(PixelAt(*pixels, 4, 5), (Rgb{0, 0, 0})) << "transparent";
        for (int y = 0; y < frame.height; ++y) {
            const int index = 1 + y % 15;
            EXPECT_EQ(PixelAt(*pixels, 7, 3 + y),
                      (Rgb{16 * index, 255 - 16 * index, (73 * index) & 255}))
                << "row " << y << (interlaced ? " interlaced" : "");
        }
    }
}

TEST(Image, GifFrameBeyondTheScreenIsClipped) {
    TempDir dir;
    fixtures::GifFrame frame;
    frame.left = 10;
    frame.top = 12;
    frame.width = 30;
    frame.height = 30;
    // The 30 x 30 indices reach far beyond the screen. Only columns 10 to 15 and rows 12 to 15 are
    // visible, so a decoder that trusted the frame's size would write outside its pixels.
    frame.indices.assign(900, 3);
    fixtures::WriteGif(dir.File("big.gif"), 16, 16, {frame});
    const auto image = Image::FromFile(dir.File("big.gif"));
    const RgbImage* pixels = image->GetPixels(16, 16);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 16);
    // The last pixel of the screen is inside the frame and shows index 3: 3 * 16 = 48, 255 - 48 =
    // 207, 3 * 73 = 219. Column 9 lies just left of the frame and stays black.
    EXPECT_EQ(PixelAt(*pixels, 15, 15), (Rgb{48, 207, 219}));
    EXPECT_EQ(PixelAt(*pixels, 9, 15), (Rgb{0, 0, 0}));
}

TEST(Image, GifWithoutColourTableShowsBlackAsImageMagickDoes) {
    TempDir dir;
    fixtures::WriteSimpleGif(dir.File("a.gif"), 24, 16);
    const auto bytes = fixtures::CutGlobalColourTable(fixtures::ReadFile(dir.File("a.gif")), 0);
    const auto image = ImageOf(dir, bytes, "none.gif");
    ASSERT_TRUE(image->IsValid());
    const RgbImage* pixels = image->GetPixels(24, 16);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width, 24);
    // Every byte is compared, so a stray colour anywhere fails. The picture counts as decoded,
    // which is why a thumbnail can be made of it as well.
    EXPECT_EQ(pixels->pixels, std::vector<std::uint8_t>(24 * 16 * 3, 0));
    EXPECT_EQ(image->MakeThumbnail(12, 8).width, 12);
}

TEST(Image, PixelBudgetScalesDownOrRefuses) {
    TempDir dir;
    const auto baseline = fixtures::EncodeJpeg(fixtures::MakePattern(800, 600));
    {
        // The half scale has 400 * 300 = 120,000 pixels and is too large; the quarter has 200 *
        // 150 = 30,000 and fits.
        const ScopedPixelBudget budget(50'000);
        const auto image = ImageOf(dir, baseline);
        const RgbImage* pixels = image->GetPixels(800, 600);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->width, 200) << "the largest scale inside the budget";
        // The budget limits the decode, not the thumbnail: with at most 200 x 150 pixels to draw
        // on, the result still has the size asked for.
        EXPECT_EQ(ImageOf(dir, baseline)->MakeThumbnail(400, 300).width, 400);
    }
    {
        // Even 1/8 of the picture, 100 * 75 = 7,500 pixels, is over this budget, so no scale is
        // left and both calls report failure.
        const ScopedPixelBudget budget(1'000);
        EXPECT_EQ(ImageOf(dir, baseline)->GetPixels(10, 10), nullptr);
        EXPECT_TRUE(ImageOf(dir, baseline)->MakeThumbnail(100, 75).IsEmpty());
    }
    {
        // A progressive file keeps all its coefficients, so its full size counts.
        const ScopedPixelBudget budget(100'000);
        const auto progressive =
            fixtures::EncodeJpeg(fixtures::MakePattern(800, 600), 90, Subsampling::S420, true);
        EXPECT_EQ(ImageOf(dir, progressive)->GetPixels(100, 75), nullptr);
        fixtures::WriteSimpleGif(dir.File("g.gif"), 400, 300);
        // The GIF has 120,000 pixels. It is refused even for a 10 x 10 request, so the small
        // request does not lower what it costs.
        EXPECT_EQ(Image::FromFile(dir.File("g.gif"))->GetPixels(10, 10), nullptr);
    }
}

// A progressive file's coefficients take 3 bytes a pixel at 4:2:0 and 6 at 4:4:4: with room
// for 1.3 pictures' pixels, the first decodes and the second is refused at every scale.
TEST(Image, ProgressiveCoefficientsCountTheirSampling) {
    TempDir dir;
    const auto picture = fixtures::MakePattern(320, 240);
    // The picture has 320 * 240 = 76,800 pixels. At 3 bytes a pixel its coefficients weigh as much
    // as that many RGB pixels and fit; at 6 bytes they weigh as much as 153,600 and do not.
    const ScopedPixelBudget budget(100'000);
    {
        const auto quarter =
            ImageOf(dir, fixtures::EncodeJpeg(picture, 90, Subsampling::S420, true));
        const RgbImage* pixels = quarter->GetPixels(320, 240);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->width, 320);
    }
    const auto full = ImageOf(dir, fixtures::EncodeJpeg(picture, 90, Subsampling::S444, true));
    EXPECT_EQ(full->GetPixels(40, 30), nullptr);
    EXPECT_TRUE(full->MakeThumbnail(40, 30).IsEmpty());
}

// A small file whose frame header claims a picture of 65000 x 65000.
std::vector<std::uint8_t> HugeClaim(bool progressive) {
    auto bytes =
        fixtures::EncodeJpeg(fixtures::MakePattern(16, 16), 90, Subsampling::S420, progressive);
    // 0xC2 and 0xC0 are the second bytes of the progressive and baseline frame markers.
    const std::uint8_t sof = progressive ? 0xC2 : 0xC0;
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == sof) {
            // After the two marker bytes come two of length and one of precision, so the height is
            // at i + 5 and the width at i + 7, high byte first. 65000 is 0xFDE8, stored as 0xFD
            // and 0xE8. The loop bound keeps i + 8 inside the file.
            bytes[i + 5] = bytes[i + 7] = 65000 >> 8;
            bytes[i + 6] = bytes[i + 8] = 65000 & 255;
            return bytes;
        }
    }
    throw std::runtime_error("no frame header");
}

TEST(Image, HugeClaimedSizeAllocatesNothingBig) {
    TempDir dir;
    const auto progressive = ImageOf(dir, HugeClaim(true));
    EXPECT_EQ(progressive->GetWidth(), 65000);
    // The claim comes to 4,225,000,000 pixels, more than a signed 32-bit int can hold, so the
    // budget check has to count in a wider type.
    EXPECT_EQ(progressive->GetPixels(65000, 65000), nullptr);
    EXPECT_TRUE(progressive->MakeThumbnail(100, 100).IsEmpty());

    // Within the budget at 1/8, but the file is far too small to hold such a picture.
    const auto before = Image::GetDecodeCount();
    const auto baseline = ImageOf(dir, HugeClaim(false));
    EXPECT_EQ(baseline->GetHeight(), 65000);
    EXPECT_EQ(baseline->GetPixels(100, 100), nullptr);
    EXPECT_TRUE(baseline->MakeThumbnail(100, 100).IsEmpty());
    // The unchanged count shows that the file was turned down before any decode was counted, for
    // the pixels and for the thumbnail.
    EXPECT_EQ(Image::GetDecodeCount(), before);
}

// Returns where the first start-of-scan marker, 0xFF 0xDA, begins. With three components its
// header takes 14 bytes, so a cut 16 bytes on keeps the whole header and two bytes of picture
// data.
std::size_t ScanStart(const std::vector<std::uint8_t>& jpeg) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA)
            return i;
    }
    throw std::runtime_error("no scan");
}

TEST(Image, BadFilesGiveInvalidImagesWithoutCrashing) {
    TempDir dir;
    const auto jpeg = fixtures::EncodeJpeg(fixtures::MakePattern(200, 150));
    std::vector<std::uint8_t> random(5000);
    unsigned state = 99;
    for (auto& byte : random) {
        // Unsigned arithmetic wraps by definition and the seed is fixed, so each run tests the
        // same bytes. The shift skips the low bits, which repeat quickly in a generator of this
        // kind.
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    std::vector<std::uint8_t> jpegGarbage = {0xFF, 0xD8, 0xFF};
    jpegGarbage.insert(jpegGarbage.end(), random.begin(), random.end());
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0};
    fixtures::WriteSimpleGif(dir.File("whole.gif"), 50, 40);
    auto gif = fixtures::ReadFile(dir.File("whole.gif"));
    gif.resize(gif.size() / 2);
    // The valid column asks only whether the header can be read. A file cut after that point still
    // has a size, though its picture data is incomplete.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool valid;
    } cases[] = {
        {"zero bytes", {}, false},
        {"random bytes", random, false},
        {"random after SOI", jpegGarbage, false},
        {"png named .jpg", png, false},
        {"only SOI", {0xFF, 0xD8}, false},
        {"cut before the scan", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 400), false},
        {"cut after the scan header",
         std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + ScanStart(jpeg) + 16), true},
        {"truncated jpeg", std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
         true},
        {"truncated gif", gif, true},
    };
    for (const auto& c : cases) {
        const auto image = ImageOf(dir, c.bytes);
        EXPECT_EQ(image->IsValid(), c.valid) << c.name;
        const RgbImage thumbnail = image->MakeThumbnail(100, 75);
        // An invalid image must answer consistently: no width, an empty thumbnail and null pixels.
        // For a valid but damaged one an empty thumbnail is accepted, but one that is made must
        // have the width asked for.
        if (!c.valid) {
            EXPECT_EQ(image->GetWidth(), 0) << c.name;
            EXPECT_TRUE(thumbnail.IsEmpty()) << c.name;
            EXPECT_EQ(image->GetPixels(10, 10), nullptr) << c.name;
        } else if (!thumbnail.IsEmpty()) {
            EXPECT_EQ(thumbnail.width, 100) << c.name;
        }
    }
    // A path that cannot be read as a file still yields an Image object, which then reports itself
    // invalid; callers test IsValid and not the pointer.
    EXPECT_FALSE(Image::FromFile(dir.File("missing.jpg"))->IsValid());
    EXPECT_FALSE(Image::FromFile(dir.Path())->IsValid()) << "a directory";
}

TEST(Image, MutatedFilesNeverCrash) {
    TempDir dir;
    fixtures::WriteSimpleGif(dir.File("seed.gif"), 40, 30);
    const std::vector<std::vector<std::uint8_t>> seeds = {
        fixtures::EncodeJpeg(fixtures::MakePattern(40, 30)),
        fixtures::EncodeJpeg(fixtures::MakePattern(40, 30), 90, Subsampling::S444, true),
        *ExifOrientation::Write(fixtures::EncodeJpeg(fixtures::MakePattern(40, 30)), 6),
        fixtures::ReadFile(dir.File("seed.gif")),
    };
    unsigned state = 2024;
    for (int round = 0; round < 1500; ++round) {
        // This is a copy, so the changes of one round do not pile up in the seed.
        auto bytes = seeds[round % seeds.size()];
        // Rounds change one to five bytes. Four seeds and five counts share no factor, so every
        // pairing comes up within 20 rounds.
        for (int flips = 0; flips < 1 + round % 5; ++flips) {
            state = state * 1103515245u + 12345u;
            // The first three bytes are left alone, so a JPEG keeps its opening 0xFF 0xD8 0xFF and
            // a GIF its letters, and the damage falls on what follows them.
            bytes[3 + (state >> 8) % (bytes.size() - 3)] = static_cast<std::uint8_t>(state >> 20);
        }
        const auto image = ImageOf(dir, bytes);
        if (!image->IsValid())
            continue;
        EXPECT_GT(image->GetWidth(), 0);
        const RgbImage thumbnail = image->MakeThumbnail(20, 15);
        EXPECT_TRUE(thumbnail.IsEmpty() || (thumbnail.width == 20 && thumbnail.height == 15));
        // Null is an acceptable answer for a damaged file. Pixels that are returned must have a
        // buffer matching their stated size, as code like PixelAt indexes it by width and height
        // alone.
        if (const RgbImage* pixels = image->GetPixels(image->GetWidth(), image->GetHeight())) {
            EXPECT_EQ(pixels->pixels.size(),
                      static_cast<std::size_t>(pixels->width) * pixels->height * 3);
        }
    }
}

TEST(Image, KeepsNoFileOpen) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("open.jpg"), 64, 48);
    const auto image = Image::FromFile(dir.File("open.jpg"));
    ASSERT_TRUE(image->IsValid());
    // On Linux each entry here is a link to what one descriptor of this process has open, so a
    // file still held by the image would show up by its path.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may be gone by the time its link is read. With the error code the call does
        // not throw, and the empty target simply differs from the picture's path.
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        EXPECT_NE(target.string(), dir.File("open.jpg"));
    }
    EXPECT_NE(image->GetPixels(64, 48), nullptr);
}

// The first half of the bytes, then the tail.
std::vector<std::uint8_t> Cut(const std::vector<std::uint8_t>& bytes,
                              const std::vector<std::uint8_t>& tail) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    cut.insert(cut.end(), tail.begin(), tail.end());
    return cut;
}

} // namespace

// Every cut file must give pixels but no thumbnail. The added tails matter because a check that
// only looked for 0xFF 0xD9 at the end of the file would take those files for whole ones.
TEST(Image, CutShortPictureIsShownButGetsNoThumbnail) {
    TempDir dir;
    const auto jpeg = fixtures::EncodeJpeg(fixtures::MakePattern(320, 240));
    const auto progressive = fixtures::EncodeJpeg(fixtures::MakePattern(320, 240), 90,
                                                  fixtures::Subsampling::S420, true);
    fixtures::WriteSimpleGif(dir.File("whole.gif"), 200, 150);
    auto gif = fixtures::ReadFile(dir.File("whole.gif"));
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cut[] = {
        {"jpeg", Cut(jpeg, {})},
        {"gif", std::vector<std::uint8_t>(gif.begin(), gif.begin() + gif.size() / 2)},
        // Cut before its end marker, whatever follows: an end marker, a whole picture, bytes and
        // an end marker; progressive as well.
        {"jpeg with an end marker", Cut(jpeg, {0xFF, 0xD9})},
        {"jpeg with a picture after it", Cut(jpeg, jpeg)},
        {"jpeg with bytes and an end marker", Cut(jpeg, {0x12, 0x34, 0x56, 0x78, 0xFF, 0xD9})},
        {"progressive jpeg with an end marker", Cut(progressive, {0xFF, 0xD9})},
    };
    for (const auto& c : cut) {
        const auto image = ImageOf(dir, c.bytes);
        ASSERT_TRUE(image->IsValid()) << c.name;
        EXPECT_NE(image->GetPixels(image->GetWidth(), image->GetHeight()), nullptr) << c.name;
        EXPECT_TRUE(image->MakeThumbnail(100, 75).IsEmpty()) << c.name;
    }
    // The same JPEG uncut does get its thumbnail, so the empty ones above come from the cut and
    // not from the size asked for.
    const auto whole = ImageOf(dir, jpeg);
    EXPECT_EQ(whole->MakeThumbnail(100, 75).width, 100);
}
