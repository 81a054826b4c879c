#include "pictures/jpeg/JpegDcScans.h"
#include "JpegCoefficients.h"
#include "pictures/imaging/Image.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <functional>
#include <memory>

// A progressive JPEG at 1/8 scale is decoded from the scans that carry what that scale uses. The
// progressive files are jpegtran's transcodes of baseline ones, which keep every coefficient, so
// the baseline file's pixels (decoded the way it always was) are what the progressive one must
// give, byte for byte, as must TurboJPEG's decode of the whole progressive file.

namespace {

using fixtures::Subsampling;

// The picture is 3203 pixels wide, so 1/8 of it covers the 400-pixel thumbnail.
constexpr int kWidth = 3203;
constexpr int kHeight = 301;
constexpr int kThumbnailWidth = 400;
constexpr int kThumbnailHeight = 38;

RgbImage Flat(int width, int height) {
    RgbImage image{width, height, {}};
    image.pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = 200;
        image.pixels[i + 1] = 120;
        image.pixels[i + 2] = 40;
    }
    return image;
}

std::vector<std::uint8_t> Baseline(Subsampling subsampling, int width = kWidth) {
    return fixtures::EncodeJpeg(fixtures::MakePattern(width, kHeight), 90, subsampling);
}

// Luma 2 x 1 with chroma 1 x 2: a sampling only libjpeg's own interface reads.
std::vector<std::uint8_t> CrossedSampling() {
    return fixtures::EncodeJpegWithFactors(fixtures::MakePattern(kWidth, kHeight),
                                           {{2, 1}, {1, 2}, {1, 2}});
}

// CMYK as TurboJPEG writes it (YCCK, with Adobe's marker), chroma halved both ways.
std::vector<std::uint8_t> Cmyk() {
    const RgbImage rgb = fixtures::MakePattern(kWidth, kHeight);
    std::vector<std::uint8_t> cmyk(rgb.pixels.size() / 3 * 4);
    for (std::size_t i = 0; i < rgb.pixels.size() / 3; ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            cmyk[i * 4 + c] = static_cast<std::uint8_t>(255 - rgb.pixels[i * 3 + c]);
        cmyk[i * 4 + 3] = static_cast<std::uint8_t>(rgb.pixels[i * 3 + 1] / 4);
    }
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle.get(), cmyk.data(), kWidth, 0, kHeight, TJPF_CMYK, &out, &size,
                    TJSAMP_420, 90, 0) != 0)
        return {};
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

// jpegtran's scan script file format: components: first-last coefficient, Ah, Al;
const std::string kNoDcRefinement = "0,1,2: 0-0, 0, 0; 0: 1-5, 0, 0; 2: 1-63, 0, 0;"
                                    "1: 1-63, 0, 0; 0: 6-63, 0, 0;";
// Each component's DC in a scan of its own, without successive approximation, as mozjpeg does.
const std::string kDcPerComponent = "0: 0-0, 0, 0; 1: 0-0, 0, 0; 2: 0-0, 0, 0; 0: 1-2, 0, 0;"
                                    "0: 3-63, 0, 1; 1: 1-63, 0, 0; 2: 1-63, 0, 0; 0: 3-63, 1, 0;";
const std::string kDcRefinedTwice = "0,1,2: 0-0, 0, 2; 0: 1-63, 0, 1; 0,1,2: 0-0, 2, 1;"
                                    "1: 1-63, 0, 0; 2: 1-63, 0, 0; 0,1,2: 0-0, 1, 0;"
                                    "0: 1-63, 1, 0;";
const std::string kDcRefinedLast = "0,1,2: 0-0, 0, 1; 0: 1-63, 0, 0; 1: 1-63, 0, 0;"
                                   "2: 1-63, 0, 0; 0,1,2: 0-0, 1, 0;";
// The lowest bit of the luma's AC never comes: the decoder smooths what it lacks.
const std::string kLumaIncomplete = "0,1,2: 0-0, 0, 0; 0: 1-63, 0, 1; 1: 1-63, 0, 0;"
                                    "2: 1-63, 0, 0;";

struct Row {
    const char* name;
    std::function<std::vector<std::uint8_t>()> baseline;
    std::vector<std::string> jpegtran; // the script's text for "-scans" comes from `script`
    std::string script;
    bool readsDcScans;
    // 1/8 of the picture covers the thumbnail.
    bool eighth = true;
    // The script carries every coefficient, so the baseline file's pixels are the reference.
    bool keepsCoefficients = true;
};

const Row kRows[] = {
    {"libjpeg_script_420", [] { return Baseline(Subsampling::S420); }, {"-progressive"}, "", true},
    {"libjpeg_script_422", [] { return Baseline(Subsampling::S422); }, {"-progressive"}, "", true},
    {"libjpeg_script_444", [] { return Baseline(Subsampling::S444); }, {"-progressive"}, "", true},
    {"libjpeg_script_grey", [] { return Baseline(Subsampling::Gray); }, {"-progressive"}, "", true},
    {"libjpeg_script_crossed_sampling", CrossedSampling, {"-progressive"}, "", true},
    {"libjpeg_script_cmyk", Cmyk, {"-progressive", "-restart", "2"}, "", true},
    {"restart_every_row",
     [] { return Baseline(Subsampling::S420); },
     {"-progressive", "-restart", "1"},
     "",
     true},
    {"restart_every_3_blocks_grey",
     [] { return Baseline(Subsampling::Gray); },
     {"-progressive", "-restart", "3B"},
     "",
     true},
    {"no_dc_refinement_422", [] { return Baseline(Subsampling::S422); }, {}, kNoDcRefinement, true},
    {"no_dc_refinement_444_restarts",
     [] { return Baseline(Subsampling::S444); },
     {"-restart", "2B"},
     kNoDcRefinement,
     true},
    {"dc_per_component_422", [] { return Baseline(Subsampling::S422); }, {}, kDcPerComponent, true},
    {"dc_refined_twice_420_restarts",
     [] { return Baseline(Subsampling::S420); },
     {"-restart", "5B"},
     kDcRefinedTwice,
     true},
    {"dc_refined_last_444", [] { return Baseline(Subsampling::S444); }, {}, kDcRefinedLast, true},
    // Where DC is most of the file, the smaller file saves too little.
    {"flat_picture",
     [] { return fixtures::EncodeJpeg(Flat(kWidth, kHeight), 90, Subsampling::S444); },
     {"-progressive"},
     "",
     false},
    {"luma_incomplete",
     [] { return Baseline(Subsampling::S420); },
     {},
     kLumaIncomplete,
     false,
     true,
     false},
    // 1/8 of it would not cover the thumbnail: decoded at 1/4 from every scan.
    {"too_narrow_for_one_eighth",
     [] { return Baseline(Subsampling::S420, 1600); },
     {"-progressive"},
     "",
     true,
     false},
};

class JpegDcScansRows : public testing::TestWithParam<Row> {};

// What TurboJPEG makes of the whole file at 1/8, with the upsampling thumbnails use; nullopt
// for a sampling it cannot name.
std::optional<std::vector<std::uint8_t>> TurboJpegEighth(const std::vector<std::uint8_t>& jpeg) {
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                            &colorspace) != 0)
        return std::nullopt;
    width = (width + 7) / 8;
    height = (height + 7) / 8;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    if (tjDecompress2(handle.get(), jpeg.data(), jpeg.size(), pixels.data(), width, 0, height,
                      TJPF_RGB, TJFLAG_FASTUPSAMPLE) != 0)
        return std::nullopt;
    return pixels;
}

TEST_P(JpegDcScansRows, ProgressiveGivesTheBaselinePixelsAndThumbnails) {
    const Row& row = GetParam();
    TempDir dir;
    const auto baseline = row.baseline();
    fixtures::WriteFile(dir.File("baseline.jpg"), baseline);
    std::vector<std::string> arguments = row.jpegtran;
    if (!row.script.empty()) {
        fixtures::WriteFile(dir.File("script.txt"), row.script);
        arguments.insert(arguments.end(), {"-scans", dir.File("script.txt")});
    }
    const auto progressive = RunJpegtran(arguments, dir.File("baseline.jpg"));
    fixtures::WriteFile(dir.File("progressive.jpg"), progressive);
    EXPECT_EQ(JpegDcScans::Extract(progressive).has_value(), row.readsDcScans);

    const auto expected = Image::FromFile(dir.File("baseline.jpg"));
    const auto actual = Image::FromFile(dir.File("progressive.jpg"));
    const RgbImage* actualPixels = actual->GetPixels(kThumbnailWidth, kThumbnailHeight);
    ASSERT_NE(actualPixels, nullptr);
    EXPECT_EQ(actualPixels->width, row.eighth ? (kWidth + 7) / 8 : 400);
    if (const auto whole = TurboJpegEighth(progressive); whole && row.eighth) {
        EXPECT_TRUE(*whole == actualPixels->pixels);
    }
    if (!row.keepsCoefficients)
        return;
    ASSERT_EQ(JpegCoefficients::Read(progressive), JpegCoefficients::Read(baseline));
    const RgbImage* expectedPixels = expected->GetPixels(kThumbnailWidth, kThumbnailHeight);
    ASSERT_NE(expectedPixels, nullptr);
    EXPECT_EQ(actualPixels->height, expectedPixels->height);
    EXPECT_TRUE(actualPixels->pixels == expectedPixels->pixels);
    for (const int width : {400, 100}) {
        const int height = width * kHeight / kWidth + 1;
        const RgbImage expectedThumbnail = expected->MakeThumbnail(width, height);
        const RgbImage thumbnail = actual->MakeThumbnail(width, height);
        ASSERT_FALSE(thumbnail.IsEmpty());
        EXPECT_TRUE(thumbnail.pixels == expectedThumbnail.pixels) << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, JpegDcScansRows, testing::ValuesIn(kRows), RowName);

TEST(JpegDcScans, KeepsLittleOfLibJpegsScriptAndDecodesAlone) {
    const auto baseline = Baseline(Subsampling::S444);
    TempDir dir;
    fixtures::WriteFile(dir.File("baseline.jpg"), baseline);
    const auto progressive = RunJpegtran({"-progressive"}, dir.File("baseline.jpg"));
    const auto smaller = JpegDcScans::Extract(progressive);
    ASSERT_TRUE(smaller.has_value());
    EXPECT_LT(smaller->size() * 2, progressive.size());
    // A JPEG of its own, which TurboJPEG reads without a warning.
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    EXPECT_EQ(tjDecompressHeader3(handle.get(), smaller->data(), smaller->size(), &width, &height,
                                  &subsampling, &colorspace),
              0);
    EXPECT_EQ(width, kWidth);
}

TEST(JpegDcScans, RefusesWhatIsNotAWholeProgressiveFile) {
    const auto baseline = Baseline(Subsampling::S420);
    TempDir dir;
    fixtures::WriteFile(dir.File("baseline.jpg"), baseline);
    const auto progressive = RunJpegtran({"-progressive"}, dir.File("baseline.jpg"));
    auto cut = progressive;
    cut.resize(cut.size() * 9 / 10);
    EXPECT_FALSE(JpegDcScans::Extract(baseline).has_value());
    EXPECT_FALSE(JpegDcScans::Extract(cut).has_value());
    EXPECT_FALSE(JpegDcScans::Extract({}).has_value());
    EXPECT_FALSE(JpegDcScans::Extract(
                     std::vector<std::uint8_t>(progressive.begin(), progressive.begin() + 200))
                     .has_value());
}

} // namespace
