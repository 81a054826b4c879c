/*
 * Checks how Vel turns pictures with different colour descriptions into sRGB, into the display's
 * colours and into thumbnails. A table of rows makes one file per format and kind of tag, along
 * with a reference image made by other programs or by the tone map written out here, and one
 * parameterised test compares Vel's pixels with it by root mean square difference. Separate tests
 * cover untagged and damaged input, the display profile, transparency and the HDR curve. The last
 * group follows thumbnails on disk, where a mark in the JPEG tells those made with colour
 * conversion from older ones.
 */
#include "pictures/CPicture.h"
#include "pictures/colour/ColourConversion.h"
#include "pictures/colour/HdrToneMap.h"
#include "pictures/colour/ThumbnailColourMark.h"
#include "pictures/imaging/AlphaBlend.h"
#include "pictures/imaging/Image.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "support/ColourFixtures.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sys/stat.h>

namespace {

using fixtures::TestProfile;

// The 3:2 shape matters further down: a thumbnail 400 wide is 400 * 64 / 96 = 266.67 high, which
// the tests expect as 266.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// What a row hands the test: the file, what the reference programs make of it in sRGB, and the
// numbers as they would be shown without conversion (none where there is no such thing).
struct Tagged {
    std::vector<std::uint8_t> file;
    // Both images have the size of the file's picture, because the comparison goes pixel by pixel.
    // An empty unconverted image switches off the check that conversion makes a difference.
    RgbImage reference;
    RgbImage unconverted;
};

struct ColourRow {
    const char* name;
    const char* fileName;
    std::function<Tagged(const TempDir&)> make;
    std::string description;
    // The largest root mean square difference from the reference, of 1 (about one level in
    // 255): the reference programs convert with 16 bits inside, Vel with 8, and a lossy file is
    // decoded twice. Measured: 0.0005 to 0.0021.
    double tolerance;
};

std::vector<std::uint8_t> BigEndian32(std::initializer_list<double> values) {
    std::vector<std::uint8_t> bytes;
    for (const double value : values) {
        const auto number = static_cast<std::uint32_t>(std::lround(value * 100000));
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(number >> shift));
    }
    return bytes;
}

Tagged JpegWithProfile(const TempDir& dir, TestProfile profile, std::size_t parts,
                       fixtures::Subsampling subsampling = fixtures::Subsampling::S444) {
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    const auto icc = fixtures::MakeProfile(profile);
    // The profile is added after encoding, so the plain file and the tagged one hold the same
    // compressed picture. Decoding the plain one therefore gives the numbers as they look with the
    // profile ignored.
    const auto plain = fixtures::EncodeJpeg(scene, 95, subsampling);
    // The last argument is the size of a piece. The added 1 keeps a remainder from spilling into
    // an extra segment: 1000 bytes in 3 parts gives pieces of 334, 334 and 332, where 333 would
    // leave a fourth with one byte.
    const auto file = fixtures::WithJpegIcc(plain, icc, icc.size() / parts + 1);
    return {file, fixtures::JpgiccToSrgb(dir, file), fixtures::DecodeJpeg(plain)};
}

Tagged CmykJpeg(const TempDir& dir, bool embedded) {
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    auto file = fixtures::EncodeCmykJpeg(fixtures::CmykOf(scene), kWidth, kHeight);
    if (embedded)
        file = fixtures::WithJpegIcc(file, fixtures::ReadFile(fixtures::kStandardCmykProfile));
    // With a profile in the file the reference program takes that one; without it the standard
    // CMYK profile is passed explicitly, which is also what Vel is expected to assume. Four inks
    // have no meaning as RGB numbers, so the unconverted image stays empty.
    return {file,
            fixtures::JpgiccToSrgb(dir, file, embedded ? "" : fixtures::kStandardCmykProfile),
            {}};
}

// A picture whose numbers are the scene's in the profile, losslessly stored.
Tagged Lossless(const TempDir& dir, std::vector<std::uint8_t> file, TestProfile profile) {
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    // Because the file keeps the scene's numbers exactly, the reference can start from the scene
    // itself, with no decoding in between to add an error.
    return {std::move(file), fixtures::MagickToSrgb(dir, scene, fixtures::MakeProfile(profile)),
            scene};
}

Tagged HeifWithProfile(const TempDir& dir, fixtures::HeifOptions options, TestProfile profile) {
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    const auto file = fixtures::EncodeHeif(fixtures::Opaque(scene), options);
    // The encoder may change the numbers, so the reference starts from what another decoder reads
    // out of the finished file and not from the scene. Otherwise coding losses would count as
    // colour errors.
    const RgbImage decoded = fixtures::HeifConvertPixels(dir, file);
    return {file, fixtures::MagickToSrgb(dir, decoded, fixtures::MakeProfile(profile)), decoded};
}

// The reference tone map, apart from Vel's: each channel's code value through the transfer's
// EOTF (SMPTE ST 2084, or BT.2100 HLG on a 1000 cd/m² display), graphics white at 203 cd/m²,
// extended Reinhard to a 1000 cd/m² peak, BT.2020 to BT.709 by the matrix of ITU-R BT.2087, and
// the sRGB curve.
double ReferenceLight(double code, int transfer) {
    double nits = 0;
    // Transfer 16 is PQ; any other value is taken as HLG. The maximum with 0 is needed for black:
    // at code 0, p is 0 and p - c1 negative, and a fractional power of a negative number is NaN.
    // At code 1 the quotient is 0.1640625 / 0.1640625, which gives the full 10000 cd/m².
    if (transfer == 16) {
        const double m1 = 0.1593017578125, m2 = 78.84375, c1 = 0.8359375, c2 = 18.8515625,
                     c3 = 18.6875;
        const double p = std::pow(code, 1 / m2);
        nits = 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
    } else {
        const double a = 0.17883277, b = 0.28466892, c = 0.55991073;
        // First the code is turned back into scene light, then the exponent 1.2 makes display
        // light of it. The two branches meet at 0.5: 0.25 / 3 is 1/12, and the exponential side
        // gives the same.
        const double scene = code <= 0.5 ? code * code / 3 : (std::exp((code - c) / a) + b) / 12;
        nits = 1000 * std::pow(scene, 1.2);
    }
    // Light is counted in units of graphics white. At 203 cd/m² light is 1 and the result about
    // 0.52; at 1000 it equals most and the fraction comes to exactly 1. PQ codes for more than
    // 1000 cd/m² would go above that, hence the minimum.
    const double light = nits / 203, most = 1000.0 / 203;
    return std::min(1.0, light * (1 + light / (most * most)) / (1 + light));
}

fixtures::PngOptions PlainRgb() {
    fixtures::PngOptions options;
    options.kind = fixtures::PngKind::Rgb8;
    return options;
}

RgbImage ReferenceToneMap(const fixtures::DeepImage& coded, int transfer) {
    // Each row sums to 1 within rounding, so equal channels stay equal and greys pick up no tint.
    static constexpr double kToBt709[3][3] = {
        {1.6605, -0.5876, -0.0728}, {-0.1246, 1.1329, -0.0083}, {-0.0182, -0.1006, 1.1187}};
    RgbImage out{coded.width, coded.height, std::vector<std::uint8_t>(coded.samples.size())};
    // Samples lie three to a pixel. All three have to be linear before the matrix mixes them, so
    // the pixel is read completely before its first output channel is written.
    for (std::size_t i = 0; i < coded.samples.size(); i += 3) {
        double linear[3];
        for (std::size_t c = 0; c < 3; ++c)
            linear[c] = ReferenceLight(coded.samples[i + c], transfer);
        for (std::size_t c = 0; c < 3; ++c) {
            double v = kToBt709[c][0] * linear[0] + kToBt709[c][1] * linear[1] +
                       kToBt709[c][2] * linear[2];
            // BT.2020 holds colours that BT.709 cannot show: pure green would give a red of
            // -0.5876 and a green of 1.1329. Without the clamp these would not fit the 8-bit
            // result.
            v = std::clamp(v, 0.0, 1.0);
            v = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            out.pixels[i + c] = static_cast<std::uint8_t>(std::lround(v * 255));
        }
    }
    return out;
}

RgbImage ReferenceToneMap(const RgbImage& coded, int transfer) {
    // 8-bit values are brought to the range 0 to 1 that ReferenceLight expects, 255 becoming 1.0,
    // so both depths go through the same arithmetic.
    fixtures::DeepImage deep{coded.width, coded.height, {}};
    for (const std::uint8_t value : coded.pixels)
        deep.samples.push_back(value / 255.0);
    return ReferenceToneMap(deep, transfer);
}

Tagged HdrHeif(const TempDir& dir, fixtures::HeifCodec codec, int transfer, int bitDepth = 8) {
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    fixtures::HeifOptions options;
    options.codec = codec;
    // The pair is the colour primaries and then the transfer, as code numbers: 9 stands for
    // BT.2020, and 16 or 18 for PQ or HLG.
    options.nclx = std::make_pair(9, transfer);
    options.bitDepth = bitDepth;
    const auto file = fixtures::EncodeHeif(fixtures::Opaque(scene), options);
    const RgbImage decoded = fixtures::HeifConvertPixels(dir, file);
    // A deep picture's reference is made at its own depth, as Vel tone-maps it.
    return {file,
            bitDepth > 8 ? ReferenceToneMap(fixtures::HeifConvertDeepPixels(dir, file), transfer)
                         : ReferenceToneMap(decoded, transfer),
            decoded};
}

const ColourRow kColourRows[] = {
    {"JpegProPhotoInThreeSegments", "a.jpg",
     [](const TempDir& dir) { return JpegWithProfile(dir, TestProfile::ProPhoto, 3); },
     "Vel test ProPhoto RGB", 0.004},
    {"JpegAdobeRgbSubsampled", "a.jpg",
     [](const TempDir& dir) {
         // With 4:2:0 the colour is stored at half the resolution both ways, so this row also
         // covers conversion after chroma has been scaled up again.
         return JpegWithProfile(dir, TestProfile::AdobeRgb, 1, fixtures::Subsampling::S420);
     },
     "Vel test Adobe RGB", 0.004},
    {"JpegGreyProfile", "a.jpg",
     [](const TempDir& dir) {
         // A JPEG with a single component needs a grey profile; an RGB one would not match its
         // channel count.
         return JpegWithProfile(dir, TestProfile::Grey18, 1, fixtures::Subsampling::Gray);
     },
     "Vel test grey gamma 1.8", 0.004},
    {"CmykJpegWithoutProfile", "a.jpg", [](const TempDir& dir) { return CmykJpeg(dir, false); },
     "Artifex CMYK SWOP Profile (standard CMYK)", 0.004},
    {"CmykJpegWithItsProfile", "a.jpg", [](const TempDir& dir) { return CmykJpeg(dir, true); },
     "Artifex CMYK SWOP Profile", 0.004},
    {"PngIccp", "a.png",
     [](const TempDir& dir) {
         fixtures::PngOptions options;
         options.kind = fixtures::PngKind::Rgb8;
         options.chunks = {
             {"iCCP", fixtures::IccpChunkData(fixtures::MakeProfile(TestProfile::ProPhoto))}};
         return Lossless(dir,
                         fixtures::EncodePng(
                             fixtures::Opaque(fixtures::ColourfulScene(kWidth, kHeight)), options),
                         TestProfile::ProPhoto);
     },
     "Vel test ProPhoto RGB", 0.004},
    {"PngGammaAndChromaticities", "a.png",
     [](const TempDir& dir) {
         // ProPhoto's own values, as gAMA and cHRM give them.
         fixtures::PngOptions options;
         options.kind = fixtures::PngKind::Rgb8;
         // 1 / 1.8 is stored as 55556, which reads back as the 1.80 of the expected description.
         // cHRM lists x and y of the white point, then of red, green and blue.
         options.chunks = {{"gAMA", BigEndian32({1 / 1.8})},
                           {"cHRM", BigEndian32({0.3457, 0.3585, 0.7347, 0.2653, 0.1596, 0.8404,
                                                 0.0366, 0.0001})}};
         return Lossless(dir,
                         fixtures::EncodePng(
                             fixtures::Opaque(fixtures::ColourfulScene(kWidth, kHeight)), options),
                         TestProfile::ProPhoto);
     },
     "Gamma 1.80 with the file's chromaticities", 0.004},
    {"WebPIccp", "a.webp",
     [](const TempDir& dir) {
         fixtures::WebPOptions options;
         options.chunks = {{"ICCP", fixtures::MakeProfile(TestProfile::DisplayP3)}};
         return Lossless(dir,
                         fixtures::EncodeWebP(
                             fixtures::Opaque(fixtures::ColourfulScene(kWidth, kHeight)), options),
                         TestProfile::DisplayP3);
     },
     "Vel test Display P3", 0.004},
    {"JxlIcc", "a.jxl",
     [](const TempDir& dir) {
         fixtures::JxlOptions options;
         options.icc = fixtures::MakeProfile(TestProfile::AdobeRgb);
         return Lossless(
             dir,
             fixtures::EncodeJxl({fixtures::Opaque(fixtures::ColourfulScene(kWidth, kHeight))},
                                 options),
             TestProfile::AdobeRgb);
     },
     "Vel test Adobe RGB", 0.004},
    {"HeifIcc", "a.heic",
     [](const TempDir& dir) {
         fixtures::HeifOptions options;
         options.icc = fixtures::MakeProfile(TestProfile::ProPhoto);
         return HeifWithProfile(dir, options, TestProfile::ProPhoto);
     },
     "Vel test ProPhoto RGB", 0.004},
    {"HeifNclxDisplayP3", "a.heic",
     [](const TempDir& dir) {
         fixtures::HeifOptions options;
         // No ICC profile is embedded here: primaries 12 and transfer 13 alone say Display P3 with
         // the sRGB curve. The matching test profile serves just for the reference.
         options.nclx = std::make_pair(12, 13);
         return HeifWithProfile(dir, options, TestProfile::DisplayP3);
     },
     "Display P3, sRGB transfer", 0.004},
    {"AvifNclxLinearBt2020", "a.avif",
     [](const TempDir& dir) {
         fixtures::HeifOptions options;
         options.codec = fixtures::HeifCodec::Av1;
         // Primaries 9 with transfer 8 is linear light, which spends few 8-bit codes on the
         // shadows, so the picture differs strongly from its sRGB form.
         options.nclx = std::make_pair(9, 8);
         return HeifWithProfile(dir, options, TestProfile::Bt2020Linear);
     },
     "BT.2020, linear", 0.004},
    {"AvifPq", "a.avif",
     [](const TempDir& dir) { return HdrHeif(dir, fixtures::HeifCodec::Av1, 16); }, "BT.2020, PQ",
     0.004},
    {"HeifHlg", "a.heic",
     [](const TempDir& dir) { return HdrHeif(dir, fixtures::HeifCodec::Hevc, 18); }, "BT.2020, HLG",
     0.004},
    {"JxlPq", "a.jxl",
     [](const TempDir&) {
         const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
         fixtures::JxlOptions options;
         options.hdrTransfer = 16;
         // The reference is computed straight from the scene, without decoding the file by another
         // program, so this row relies on the encoder keeping the numbers.
         return Tagged{fixtures::EncodeJxl({fixtures::Opaque(scene)}, options),
                       ReferenceToneMap(scene, 16), scene};
     },
     "BT.2020, PQ", 0.004},
    {"HeifPqTenBits", "a.heic",
     [](const TempDir& dir) { return HdrHeif(dir, fixtures::HeifCodec::Hevc, 16, 10); },
     "BT.2020, PQ", 0.004},
    {"HeifHlgTenBits", "a.heic",
     [](const TempDir& dir) { return HdrHeif(dir, fixtures::HeifCodec::Hevc, 18, 10); },
     "BT.2020, HLG", 0.004},
};

class ColourConversionRows : public testing::TestWithParam<ColourRow> {};

TEST_P(ColourConversionRows, PixelsAndThumbnailsMatchTheReferenceInSrgb) {
    const ColourRow& row = GetParam();
    TempDir dir;
    const Tagged tagged = row.make(dir);
    fixtures::WriteFile(dir.File(row.fileName), tagged.file);
    const auto image = Image::FromFile(dir.File(row.fileName));
    ASSERT_TRUE(image->IsValid());
    // The description shows which source of colour information was picked. It catches a wrong
    // choice that happens to give similar pixels.
    EXPECT_EQ(ColourConversion::Describe(image->GetColourProfile()), row.description);

    const RgbImage* pixels = image->GetPixels(kWidth, kHeight);
    ASSERT_NE(pixels, nullptr);
    const double shown = fixtures::Rmse(*pixels, tagged.reference);
    EXPECT_LE(shown, row.tolerance);
    // The test has teeth: the numbers taken as sRGB are far from the reference.
    if (!tagged.unconverted.IsEmpty()) {
        // For a tolerance of 0.004 the unconverted numbers must be more than 0.016 away, so a
        // decoder that ignored the tag could not pass.
        EXPECT_GT(fixtures::Rmse(tagged.unconverted, tagged.reference), 4 * row.tolerance);
    }

    // Converted after scaling: within rounding of the reference scaled.
    const RgbImage thumbnail = image->MakeThumbnail(kWidth / 2, kHeight / 2);
    const RgbImage referenceThumbnail =
        fixtures::MagickScale(dir, tagged.reference, kWidth / 2, kHeight / 2);
    // Vel scales first and converts afterwards, the reference does it the other way round.
    // Averaging before and after a curve gives slightly different results, which the added 0.006
    // allows for.
    EXPECT_LE(fixtures::Rmse(thumbnail, referenceThumbnail), row.tolerance + 0.006);
    RecordProperty("rmse", std::to_string(shown));
}

INSTANTIATE_TEST_SUITE_P(Rows, ColourConversionRows, testing::ValuesIn(kColourRows), RowName);

TEST(ColourConversion, UntaggedPicturesAreSrgbAndLeftAsDecoded) {
    TempDir dir;
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    fixtures::PngOptions srgbChunk;
    srgbChunk.kind = fixtures::PngKind::Rgb8;
    // The chunk's single byte is the rendering intent; its presence alone declares the picture to
    // be sRGB.
    srgbChunk.chunks = {{"sRGB", {0}}};
    fixtures::PngOptions srgbGamma;
    srgbGamma.kind = fixtures::PngKind::Rgb8;
    // 1 / 2.2 without chromaticities is the gamma customarily written for sRGB, so it must count
    // as sRGB and not as a pure power curve.
    srgbGamma.chunks = {{"gAMA", BigEndian32({0.45455})}};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } files[] = {
        {"plain.png", fixtures::EncodePng(fixtures::Opaque(scene), PlainRgb())},
        {"chunk.png", fixtures::EncodePng(fixtures::Opaque(scene), srgbChunk)},
        {"gamma.png", fixtures::EncodePng(fixtures::Opaque(scene), srgbGamma)},
        {"plain.webp", fixtures::EncodeWebP(fixtures::Opaque(scene))},
    };
    for (const auto& file : files) {
        fixtures::WriteFile(dir.File(file.name), file.bytes);
        const auto image = Image::FromFile(dir.File(file.name));
        EXPECT_TRUE(image->GetColourProfile().IsSrgb()) << file.name;
        EXPECT_EQ(ColourConversion::Describe(image->GetColourProfile()), "sRGB") << file.name;
        const RgbImage* pixels = image->GetPixels(kWidth, kHeight);
        ASSERT_NE(pixels, nullptr) << file.name;
        // Exact equality is possible because these formats are lossless and an sRGB picture must
        // skip conversion altogether; even a round trip through sRGB could shift some values by
        // one.
        EXPECT_EQ(pixels->pixels, scene.pixels) << file.name;
    }
}

TEST(ColourConversion, ABrokenProfileLeavesThePictureAsSrgb) {
    TempDir dir;
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    const auto plain = fixtures::EncodeJpeg(scene, 95, fixtures::Subsampling::S444);
    auto icc = fixtures::MakeProfile(TestProfile::ProPhoto);
    // Cut in half, and a profile whose second part is missing.
    const std::vector<std::uint8_t> half(icc.begin(), icc.begin() + icc.size() / 2);
    auto missingPart = fixtures::WithJpegIcc(plain, icc, icc.size() / 2 + 1);
    // The second segment's number becomes 3 of 2.
    const auto segments = JpegMarkers::Scan(missingPart);
    ASSERT_TRUE(segments);
    // An ICC segment starts with a 12-byte identifier, then a byte for its own number and one for
    // the count. Offset 12 is thus the number, and changing 2 to 3 leaves part 2 missing and one
    // part beyond the count.
    for (const auto& segment : *segments)
        if (segment.marker == 0xE2 && missingPart[segment.payload + 12] == 2)
            missingPart[segment.payload + 12] = 3;
    for (const auto& bytes : {fixtures::WithJpegIcc(plain, half), missingPart}) {
        fixtures::WriteFile(dir.File("a.jpg"), bytes);
        const auto image = Image::FromFile(dir.File("a.jpg"));
        const RgbImage* pixels = image->GetPixels(kWidth, kHeight);
        ASSERT_NE(pixels, nullptr);
        // The picture must still load, with the numbers of the file that never had a profile. A
        // difference of 0.001 is about a quarter of one 8-bit level.
        EXPECT_LT(fixtures::Rmse(*pixels, fixtures::DecodeJpeg(plain)), 0.001);
    }
}

TEST(ColourConversion, ACmykJpegWithAnRgbProfileGoesThroughTheStandardCmykProfile) {
    TempDir dir;
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    const auto cmyk = fixtures::EncodeCmykJpeg(fixtures::CmykOf(scene), kWidth, kHeight);
    // A profile for three channels cannot describe four inks, so the embedded one has to be passed
    // over. The reference is therefore made from the file before the profile was added.
    fixtures::WriteFile(dir.File("a.jpg"),
                        fixtures::WithJpegIcc(cmyk, fixtures::MakeProfile(TestProfile::AdobeRgb)));
    const auto image = Image::FromFile(dir.File("a.jpg"));
    const RgbImage* pixels = image->GetPixels(kWidth, kHeight);
    ASSERT_NE(pixels, nullptr);
    EXPECT_LE(
        fixtures::Rmse(*pixels, fixtures::JpgiccToSrgb(dir, cmyk, fixtures::kStandardCmykProfile)),
        0.004);
}

TEST(ColourConversion, TheImageWindowGetsTheDisplaysColours) {
    TempDir dir;
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    const auto prophoto = fixtures::MakeProfile(TestProfile::ProPhoto);
    const auto adobe = fixtures::MakeProfile(TestProfile::AdobeRgb);
    fixtures::PngOptions options;
    options.kind = fixtures::PngKind::Rgb8;
    options.chunks = {{"iCCP", fixtures::IccpChunkData(prophoto)}};
    fixtures::WriteFile(dir.File("tagged.png"),
                        fixtures::EncodePng(fixtures::Opaque(scene), options));
    fixtures::WriteFile(dir.File("plain.png"),
                        fixtures::EncodePng(fixtures::Opaque(scene), PlainRgb()));

    // The display profile is shared by the whole process, not held by an image. It is put back to
    // sRGB before the first check below; left as it is here, it would carry over into later tests.
    ColourConversion::SetDisplayProfile(ColourProfile::FromIcc(adobe));
    const auto tagged = Image::FromFile(dir.File("tagged.png"));
    const auto plain = Image::FromFile(dir.File("plain.png"));
    // The pixels are copied out of the images, so neither the GetPixels call nor the change of
    // display profile that follows can alter what is compared.
    const RgbImage onDisplay = *tagged->GetDisplayPixels(kWidth, kHeight);
    const RgbImage plainOnDisplay = *plain->GetDisplayPixels(kWidth, kHeight);
    // sRGB is still there for the thumbnails, from the same decode.
    const RgbImage inSrgb = *tagged->GetPixels(kWidth, kHeight);
    ColourConversion::SetDisplayProfile(ColourProfile::Srgb());

    EXPECT_LE(fixtures::Rmse(onDisplay, fixtures::MagickConvert(dir, scene, prophoto, adobe)),
              0.006);
    // The empty source profile stands for a picture without a tag, whose numbers count as sRGB but
    // still need converting for an Adobe RGB display.
    EXPECT_LE(fixtures::Rmse(plainOnDisplay, fixtures::MagickConvert(dir, scene, {}, adobe)),
              0.006);
    EXPECT_LE(fixtures::Rmse(inSrgb, fixtures::MagickToSrgb(dir, scene, prophoto)), 0.006);
    // An sRGB display shows an untagged picture's own numbers.
    EXPECT_EQ(plain->GetDisplayPixels(kWidth, kHeight)->pixels, scene.pixels);
}

TEST(ColourConversion, TransparencyIsKeptAndThumbnailsLieOverWhite) {
    TempDir dir;
    const fixtures::RgbaImage quarters = fixtures::QuartersWithAlpha(40, 40);
    fixtures::WriteFile(dir.File("a.png"), fixtures::EncodePng(quarters));
    const auto image = Image::FromFile(dir.File("a.png"));
    const RgbImage* pixels = image->GetPixels(40, 40);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->alpha.size(), 40u * 40u);
    const RgbImage overBlack = fixtures::OverBlack(quarters);
    // Colours are kept already multiplied by their alpha, as if laid over black, with the alpha
    // beside them. Code that blends them must not multiply by alpha a second time.
    EXPECT_EQ(pixels->pixels, overBlack.pixels);
    for (std::size_t i = 0; i < pixels->alpha.size(); ++i)
        ASSERT_EQ(pixels->alpha[i], quarters.pixels[i * 4 + 3]) << i;

    // The thumbnail at full size: each pixel over white, by its alpha.
    const RgbImage thumbnail = image->MakeThumbnail(40, 40);
    ASSERT_EQ(thumbnail.pixels.size(), 40u * 40u * 3);
    EXPECT_TRUE(thumbnail.alpha.empty());
    for (std::size_t i = 0; i < pixels->alpha.size(); ++i) {
        const int alpha = quarters.pixels[i * 4 + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            // The source colour is weighted by alpha and white by the rest: 200 at alpha 128 gives
            // (200 * 128 + 255 * 127) / 255, about 227.4. The margin of 1 covers rounding in the
            // blend and in the JPEG-free thumbnail pixels.
            const double expected =
                (quarters.pixels[i * 4 + c] * alpha + 255.0 * (255 - alpha)) / 255;
            ASSERT_NEAR(thumbnail.pixels[i * 3 + c], expected, 1.0) << i;
        }
    }
}

TEST(ColourConversion, TheCheckerboardShowsThroughTransparentPartsOnly) {
    // Four pixels in one row with squares one pixel wide, so light and dark alternate: two fully
    // transparent pixels, an opaque one and one at alpha 128. Colours are premultiplied, so the
    // last pixel's red of 100 is added as it is. With the dark grey 0xCC = 204 behind it, the
    // background adds (127 * 204 + 127) / 255 = 102, giving 202, 102, 102.
    RgbImage image{4, 1, {0, 0, 0, 0, 0, 0, 200, 10, 10, 100, 0, 0}, {0, 0, 255, 128}};
    AlphaBlend::OverCheckerboardInPlace(image, 1);
    EXPECT_TRUE(image.alpha.empty());
    const std::vector<std::uint8_t> expected = {
        AlphaBlend::kCheckerLight, AlphaBlend::kCheckerLight, AlphaBlend::kCheckerLight,
        AlphaBlend::kCheckerDark, AlphaBlend::kCheckerDark, AlphaBlend::kCheckerDark, 200, 10, 10,
        // Half of the dark grey under half of a red.
        static_cast<std::uint8_t>(100 + (127 * 0xCC + 127) / 255),
        static_cast<std::uint8_t>((127 * 0xCC + 127) / 255),
        static_cast<std::uint8_t>((127 * 0xCC + 127) / 255)};
    EXPECT_EQ(image.pixels, expected);
}

TEST(HdrToneMap, HighlightsRollOffUpToThePeakInsteadOfClipping) {
    for (const int transfer : {ColourProfile::kTransferPq, ColourProfile::kTransferHlg}) {
        // Starting below 0 lets code 0 pass. Equal neighbours are allowed, since the curve may
        // stay flat once the peak is reached; a step downwards would invert brightness in
        // highlights.
        double last = -1;
        for (int code = 0; code <= 1023; ++code) {
            const double light = HdrToneMap::DisplayLight(code / 1023.0, transfer);
            EXPECT_GE(light, last) << code;
            last = light;
        }
    }
    // PQ code values of 203, 500 and 1000 cd/m².
    const auto pq = [](double nits) {
        const double y = std::pow(nits / 10000, 0.1593017578125);
        return std::pow((0.8359375 + 18.8515625 * y) / (1 + 18.6875 * y), 78.84375);
    };
    EXPECT_NEAR(HdrToneMap::Luminance(pq(203), 16), 203, 0.5);
    const double white = HdrToneMap::DisplayLight(pq(203), 16);
    const double bright = HdrToneMap::DisplayLight(pq(500), 16);
    const double peak = HdrToneMap::DisplayLight(pq(1000), 16);
    EXPECT_LT(white, bright);
    EXPECT_LT(bright, peak);
    // Clipping at graphics white would show 500 cd/m² at full brightness already. By the reference
    // curve above it lands near 0.78, which leaves room for brighter detail up to 1000.
    EXPECT_LT(bright, 0.95);
    EXPECT_NEAR(peak, 1.0, 0.001);
    // HLG's nominal peak is 1000 cd/m² too.
    EXPECT_NEAR(HdrToneMap::Luminance(1.0, 18), 1000, 1);
}

std::vector<std::uint8_t> ThumbnailBytes(const CPicture& picture, const char* kind) {
    return fixtures::ReadFile(picture.GetThumbFullPath(kind));
}

constexpr std::array<std::uint8_t, 12> kIcc = {'I', 'C', 'C', '_', 'P', 'R',
                                               'O', 'F', 'I', 'L', 'E', 0};

bool HasIccSegment(const std::vector<std::uint8_t>& jpeg) {
    const auto segments = JpegMarkers::Scan(jpeg);
    // Marker 0xE2 is used for other data besides ICC profiles, so the payload has to begin with
    // the identifier too. The terminating zero is part of it. A file that cannot be scanned also
    // gives false.
    return segments && std::any_of(segments->begin(), segments->end(), [&](const auto& s) {
               return s.marker == 0xE2 && JpegMarkers::PayloadStartsWith(jpeg, s, kIcc);
           });
}

TEST(ColourThumbnails, ATaggedPicturesThumbnailsAreSrgbWithoutAProfile) {
    TempDir dir;
    const Tagged tagged = JpegWithProfile(dir, TestProfile::ProPhoto, 2);
    fixtures::WriteFile(dir.File("a.jpg"), tagged.file);
    // The time is set after writing, which would reset it, and before the picture is constructed.
    // The constructor makes the thumbnails here, and they must come out newer than the picture to
    // count as fresh.
    fixtures::SetMTime(dir.File("a.jpg"), 1'600'000'000);
    const CPicture picture(dir.File("a.jpg"), "");
    const auto thumbnail = ThumbnailBytes(picture, CPicture::kThumb100);
    EXPECT_FALSE(HasIccSegment(thumbnail));
    EXPECT_TRUE(ThumbnailColourMark::IsMarked(thumbnail));
    const RgbImage shown = fixtures::DecodeJpeg(thumbnail);
    EXPECT_LE(fixtures::Rmse(
                  shown, fixtures::MagickScale(dir, tagged.reference, shown.width, shown.height)),
              0.02);
    // The thumbnail must be near the converted picture and clearly away from the unconverted one,
    // so a loose tolerance for JPEG loss cannot hide a missing conversion.
    EXPECT_GT(fixtures::Rmse(
                  shown, fixtures::MagickScale(dir, tagged.unconverted, shown.width, shown.height)),
              0.05);
    EXPECT_TRUE(picture.AreThumbnailsFresh());
}

// A thumbnail as Vel wrote them before it converted colours: the picture's numbers, no mark.
void MakeOldThumbnails(const CPicture& picture, const RgbImage& numbers, std::time_t time) {
    // Both sizes are put in place, since the tests ask about the freshness of the set. A folder
    // that is already there does no harm: mkdir fails and the file is written into it.
    for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
        ::mkdir(picture.GetThumbDirectory(kind).c_str(), 0755);
        fixtures::WriteFile(picture.GetThumbFullPath(kind), fixtures::EncodeJpeg(numbers, 90));
        fixtures::SetMTime(picture.GetThumbFullPath(kind), time);
    }
}

TEST(ColourThumbnails, AnOldThumbnailOfATaggedPictureIsMadeAgainOnce) {
    TempDir dir;
    const Tagged tagged = JpegWithProfile(dir, TestProfile::ProPhoto, 1);
    fixtures::WriteFile(dir.File("a.jpg"), tagged.file);
    fixtures::SetMTime(dir.File("a.jpg"), 1'600'000'000);
    CPicture picture(dir.File("a.jpg"), "", CPicture::Thumbnails::Defer);
    // The thumbnails are dated later than the picture, so by time alone they would pass as fresh.
    // What makes them stale is the missing mark.
    MakeOldThumbnails(picture, tagged.unconverted, 1'700'000'000);
    EXPECT_FALSE(picture.AreThumbnailsFresh());

    picture.UpdateThumbnails();
    const auto made = ThumbnailBytes(picture, CPicture::kThumb400);
    EXPECT_TRUE(ThumbnailColourMark::IsMarked(made));
    EXPECT_LE(fixtures::Rmse(fixtures::DecodeJpeg(made),
                             fixtures::MagickScale(dir, tagged.reference, 400, 266)),
              0.03);
    EXPECT_TRUE(picture.AreThumbnailsFresh());
    // The decode count belongs to the Image class, so it is compared before and after a call
    // rather than with a fixed number. An unchanged count and identical bytes show that the second
    // update had nothing left to do.
    const auto decodes = Image::GetDecodeCount();
    picture.UpdateThumbnails();
    EXPECT_EQ(Image::GetDecodeCount(), decodes);
    EXPECT_EQ(ThumbnailBytes(picture, CPicture::kThumb400), made);
}

TEST(ColourThumbnails, AnOldThumbnailOfAnSrgbPictureIsKeptAndOnlyMarked) {
    TempDir dir;
    const RgbImage scene = fixtures::ColourfulScene(kWidth, kHeight);
    fixtures::WriteFile(dir.File("a.jpg"), fixtures::EncodeJpeg(scene, 95));
    fixtures::SetMTime(dir.File("a.jpg"), 1'600'000'000);
    CPicture picture(dir.File("a.jpg"), "", CPicture::Thumbnails::Defer);
    MakeOldThumbnails(picture, scene, 1'700'000'000);
    const auto old = ThumbnailBytes(picture, CPicture::kThumb100);
    EXPECT_FALSE(picture.AreThumbnailsFresh());

    // Here the count is taken before the first update: finding out that the picture is sRGB must
    // not cost a decode, which matters when a large catalogue of old thumbnails is opened.
    const auto decodes = Image::GetDecodeCount();
    picture.UpdateThumbnails();
    EXPECT_EQ(Image::GetDecodeCount(), decodes);
    // The file must be the old one plus the mark, not a fresh encoding, which would lose quality.
    // Its time stays as well, so the comparison with the picture's time gives the same answer as
    // before.
    EXPECT_EQ(ThumbnailBytes(picture, CPicture::kThumb100), ThumbnailColourMark::Add(old));
    EXPECT_EQ(fixtures::GetMTime(picture.GetThumbFullPath(CPicture::kThumb100)), 1'700'000'000);
    EXPECT_TRUE(picture.AreThumbnailsFresh());
    // The comment is one other programs pass over: the thumbnail decodes as before.
    EXPECT_EQ(fixtures::DecodeJpeg(ThumbnailBytes(picture, CPicture::kThumb100)).pixels,
              fixtures::DecodeJpeg(old).pixels);
}

} // namespace
