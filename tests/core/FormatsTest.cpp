/*
 * Builds one small picture in many formats and encodings, then puts each through the same five
 * checks: recognition and decoding, thumbnails after a directory scan, a quarter turn, a pixel
 * budget one pixel too small, and damaged bytes. FormatCases() is the table that drives them. A
 * row's encode function turns Source() into file bytes, while Expected() works out from the same
 * source which pixels a decoder must show, and ExpectShows() compares the two as strictly as the
 * row asks. A last test covers a file whose content is no picture.
 */
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "pictures/ImageFormats.h"
#include "pictures/imaging/Image.h"
#include "pictures/metadata/ExifOrientation.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/ScopedPixelBudget.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using fixtures::HeifCodec;
using fixtures::PngKind;
using fixtures::WebPKind;
using Bytes = std::vector<std::uint8_t>;

// Averages the absolute difference over all colour bytes, so the result lies between 0 and 255.
// Images of different size give 1e9, above every tolerance in the table, which makes a wrong shape
// fail the comparison instead of reading past the shorter buffer.
double MeanDifference(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int{a.pixels[i]} - int{b.pixels[i]});
    return sum / static_cast<double>(a.pixels.size());
}

// Finds the worst single byte. Two bytes differ by at most 255, so 256 can only mean that the
// sizes do not match.
int MaxDifference(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        most = std::max(most, std::abs(int{a.pixels[i]} - int{b.pixels[i]}));
    return most;
}

// One fixture file of a format beside JPEG and GIF: how it is written, what it must show, and how
// closely (0: exactly; lossy formats are compared by their mean difference).
struct FormatCase {
    const char* name;
    const char* fileName;
    ImageFormat format;
    std::function<Bytes(const fixtures::RgbaImage&)> encode;
    // Numbered 1 to 8 as in EXIF, where 1 is upright and 5 to 8 swap the sides: a 64 x 48 source
    // with orientation 6 is expected as 48 x 64.
    int orientation = 1; // what the file says, applied by the decoder
    // Selects the picture that Source() returns. The Heif and Jxl encoders take an alpha argument
    // of their own, so a row has to keep the two in step.
    bool alpha = true;
    double meanTolerance = 0;
    // What a turn gives: empty when it is made exactly, else the reason it is refused.
    const char* turnRefusal = "";
    // Set for the two lossy WebP rows only: over budget they must give a reduced picture, where
    // the other rows must give nullptr.
    bool scalesToFit = false;
    // Shown by its first frame, which a file cut in a later frame still holds whole.
    bool animated = false;
};

// The sides differ on purpose-built sources of 64 x 48, so a decoder that mixes up width and
// height is caught by the size checks alone.
fixtures::RgbaImage Source(const FormatCase& c) {
    return c.alpha ? fixtures::QuartersWithAlpha(64, 48)
                   : fixtures::Opaque(fixtures::MakePattern(64, 48));
}

// Flattens the alpha over black first, because an RgbImage has no alpha, and then applies the
// orientation that the file carries. The result is what a viewer should see, not what is stored.
RgbImage Expected(const FormatCase& c) {
    return fixtures::Oriented(fixtures::OverBlack(Source(c)), c.orientation);
}

std::function<Bytes(const fixtures::RgbaImage&)> Png(PngKind kind, bool interlaced = false,
                                                     std::optional<int> orientation = {},
                                                     bool exifLast = false) {
    // Captures by value because the function runs long after Png() has returned; references to its
    // parameters would dangle.
    return [=](const fixtures::RgbaImage& image) {
        fixtures::PngOptions options;
        options.kind = kind;
        options.interlaced = interlaced;
        options.exifOrientation = orientation;
        options.exifLast = exifLast;
        return fixtures::EncodePng(image, options);
    };
}

std::function<Bytes(const fixtures::RgbaImage&)> WebP(fixtures::WebPKind kind,
                                                      std::optional<int> orientation = {}) {
    return [=](const fixtures::RgbaImage& image) {
        fixtures::WebPOptions options;
        options.kind = kind;
        options.exifOrientation = orientation;
        return fixtures::EncodeWebP(image, options);
    };
}

// The source picture first, then a frame that covers it all in other colours.
Bytes AnimatedWebP(const fixtures::RgbaImage& image) {
    // Both frames are the same size but differ in content, so a decoder that showed the second
    // frame or a blend would fail the exact comparison.
    return fixtures::EncodeAnimatedWebP(
        {image, fixtures::Opaque(fixtures::MakePattern(image.width, image.height))});
}

// Serves both the HEIC and the AVIF rows; only the codec differs between them.
std::function<Bytes(const fixtures::RgbaImage&)> Heif(fixtures::HeifCodec codec, int orientation,
                                                      bool alpha) {
    return [=](const fixtures::RgbaImage& image) {
        fixtures::HeifOptions options;
        options.codec = codec;
        options.orientation = orientation;
        options.alpha = alpha;
        return fixtures::EncodeHeif(image, options);
    };
}

std::function<Bytes(const fixtures::RgbaImage&)> Jxl(bool lossless, int orientation, bool alpha) {
    return [=](const fixtures::RgbaImage& image) {
        return fixtures::EncodeJxl({image}, {lossless, orientation, alpha});
    };
}

// The source picture first, then a frame that covers it all in other colours.
Bytes AnimatedJxl(const fixtures::RgbaImage& image) {
    // Lossless, upright and with alpha, so the first frame can be held to a tolerance of 0.
    return fixtures::EncodeJxl(
        {image, fixtures::Opaque(fixtures::MakePattern(image.width, image.height))},
        {true, 1, true});
}

// Compared as part of the whole prompt text, so a change of wording in the program has to be
// repeated here to the letter.
constexpr const char* kJxlRefusal =
    "A JPEG XL picture cannot be turned without compressing it again, which would lose detail: "
    "the file is left as it is.";

constexpr const char* kLossyWebPRefusal =
    "A lossy WebP picture cannot be turned without compressing it again, which would lose detail: "
    "the file is left as it is.";

// Fields left out at the end of a row keep the defaults of FormatCase: upright, with alpha,
// compared exactly, and turned without refusal. That is why heic_irot_6 and avif_irot_imir_5,
// which give no refusal text, must be turned, while the HEIF and AVIF rows with alpha must be
// refused. The upper-case extensions make the scan accept names in either case.
std::vector<FormatCase> FormatCases() {
    std::vector<FormatCase> cases = {
        {"png_rgba8", "a.png", ImageFormat::Png, Png(PngKind::Rgba8)},
        {"png_rgb8", "a.PNG", ImageFormat::Png, Png(PngKind::Rgb8), 1, false},
        {"png_rgba16", "a.png", ImageFormat::Png, Png(PngKind::Rgba16)},
        {"png_rgb16_interlaced", "a.png", ImageFormat::Png, Png(PngKind::Rgb16, true), 1, false},
        {"png_palette_with_transparency", "a.png", ImageFormat::Png, Png(PngKind::Palette)},
        {"png_exif_orientation_6", "a.png", ImageFormat::Png, Png(PngKind::Rgba8, false, 6), 6},
        {"png_exif_orientation_3_after_the_pixels", "a.png", ImageFormat::Png,
         Png(PngKind::Rgba8, true, 3, true), 3},
        {"webp_lossless", "a.webp", ImageFormat::WebP, WebP(WebPKind::Lossless)},
        {"webp_lossless_exif_orientation_8", "a.WEBP", ImageFormat::WebP,
         WebP(WebPKind::Lossless, 8), 8},
        // The pattern's 8-pixel checks of blue lose their edges to the halved chroma.
        {"webp_lossy", "a.webp", ImageFormat::WebP, WebP(WebPKind::Lossy), 1, false, 20,
         kLossyWebPRefusal, true},
        {"webp_lossy_with_alpha_exif_orientation_5", "a.webp", ImageFormat::WebP,
         WebP(WebPKind::Lossy, 5), 5, true, 4, kLossyWebPRefusal, true},
        {"webp_animated_first_frame", "a.webp", ImageFormat::WebP, AnimatedWebP, 1, true, 0,
         "The WebP file cannot be turned without changing it: it is animated.", false, true},
        {"heic_with_alpha", "IMG_0001.HEIC", ImageFormat::Heif, Heif(HeifCodec::Hevc, 1, true), 1,
         true, 6,
         "A HEIF picture cannot be turned without compressing it again, which would lose detail: "
         "the file is left as it is."},
        {"heic_irot_6", "a.heif", ImageFormat::Heif, Heif(HeifCodec::Hevc, 6, false), 6, false, 20},
        {"avif_irot_imir_5", "a.avif", ImageFormat::Avif, Heif(HeifCodec::Av1, 5, false), 5, false,
         20},
        {"avif_with_alpha", "a.avif", ImageFormat::Avif, Heif(HeifCodec::Av1, 1, true), 1, true, 6,
         "An AVIF picture cannot be turned without compressing it again, which would lose detail: "
         "the file is left as it is."},
        {"jxl_lossless_with_alpha", "a.jxl", ImageFormat::Jxl, Jxl(true, 1, true), 1, true, 0,
         kJxlRefusal},
        {"jxl_lossless_orientation_7", "a.JXL", ImageFormat::Jxl, Jxl(true, 7, false), 7, false, 0,
         kJxlRefusal},
        {"jxl_lossy_orientation_6", "a.jxl", ImageFormat::Jxl, Jxl(false, 6, false), 6, false, 20,
         kJxlRefusal},
        {"jxl_animated_first_frame", "a.jxl", ImageFormat::Jxl, AnimatedJxl, 1, true, 0,
         kJxlRefusal, false, true},
    };
    return cases;
}

// Exactly, or for a lossy format as closely as its case allows.
void ExpectShows(const RgbImage& pixels, const RgbImage& expected, const FormatCase& c) {
    // The exact case looks at the worst byte because a mean would hide a small fault: one byte
    // wrong by 255 among 64 x 48 x 3 = 9216 moves the mean by only about 0.03.
    if (c.meanTolerance == 0)
        EXPECT_EQ(MaxDifference(pixels, expected), 0);
    else
        EXPECT_LT(MeanDifference(pixels, expected), c.meanTolerance);
}

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, IsToldByItsContentAndDecodesAsShown) {
    const FormatCase& c = GetParam();
    TempDir dir;
    const Bytes bytes = c.encode(Source(c));
    // The name does not decide: the same bytes under a JPEG name are still this format.
    fixtures::WriteFile(dir.File("wrong.jpg"), bytes);
    // The sniffer is asked twice, once with the bytes in memory and once with the file, and both
    // must agree with the row.
    EXPECT_EQ(ImageFormats::Sniff(bytes), c.format);
    EXPECT_EQ(ImageFormats::SniffFile(dir.File("wrong.jpg")), c.format);

    const auto image = Image::FromFile(dir.File("wrong.jpg"));
    const RgbImage expected = Expected(c);
    ASSERT_TRUE(image->IsValid());
    // The size is reported with the orientation already applied, so for orientation 6 the width is
    // 48 and not the stored 64.
    EXPECT_EQ(image->GetWidth(), expected.width);
    EXPECT_EQ(image->GetHeight(), expected.height);
    const RgbImage* pixels = image->GetPixels(expected.width, expected.height);
    ASSERT_NE(pixels, nullptr);
    ExpectShows(*pixels, expected, c);
}

TEST_P(Format, ScanMakesUprightThumbnails) {
    const FormatCase& c = GetParam();
    TempDir dir;
    // Collects the messages that the scan would put before the user; the check at the end wants
    // none.
    RecordingPrompt prompt;
    fixtures::WriteFile(dir.File(c.fileName), c.encode(Source(c)));
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    ASSERT_EQ(doc.GetPictureCount(), 1);
    const CPicture* picture = doc.GetPicture(0);
    const auto thumb = Image::FromFile(picture->GetThumbFullPath(CPicture::kThumb400));
    const RgbImage expected = Expected(c);
    ASSERT_TRUE(thumb->IsValid());
    EXPECT_EQ(thumb->GetWidth(), 400);
    // The width is fixed at 400 even for this smaller source, and the height follows by integer
    // division: 64 x 48 gives 300, and 48 x 64 gives 400 * 64 / 48 = 533.
    EXPECT_EQ(thumb->GetHeight(), 400 * expected.height / expected.width);
    EXPECT_NE(picture->GetListBitmap(), nullptr);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST_P(Format, TurnsExactlyOrIsRefusedLeavingTheBytes) {
    const FormatCase& c = GetParam();
    TempDir dir;
    RecordingPrompt prompt;
    const Bytes bytes = c.encode(Source(c));
    fixtures::WriteFile(dir.File(c.fileName), bytes);
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    ASSERT_EQ(doc.GetPictureCount(), 1);
    CPicture* picture = doc.GetPicture(0);
    // Worked out from the source rather than read from the file, so it still describes the picture
    // before the turn once Rotate90() has run.
    const RgbImage shown = Expected(c);
    picture->Rotate90();
    const auto turned = Image::FromFile(picture->GetFullPath());
    const auto thumb = Image::FromFile(picture->GetThumbFullPath(CPicture::kThumb400));
    if (*c.turnRefusal == '\0') {
        EXPECT_TRUE(prompt.Texts().empty());
        EXPECT_EQ(turned->GetWidth(), shown.height);
        EXPECT_EQ(turned->GetHeight(), shown.width);
        // Width and height change places in the formula, so the thumbnail must have been made anew
        // after the turn: an upright 64 x 48 picture goes from 300 to 533.
        EXPECT_EQ(thumb->GetHeight(), 400 * shown.width / shown.height);
        const RgbImage* pixels = turned->GetPixels(shown.height, shown.width);
        ASSERT_NE(pixels, nullptr);
        // Orientation 6 is a quarter turn clockwise, applied here on top of whatever orientation
        // the file already had. Lossy rows keep their tolerance, because the turned file still
        // holds lossy pixels.
        ExpectShows(*pixels, fixtures::Oriented(shown, 6), c);
    } else {
        // Comparing the whole list also proves that the user is told once and not several times.
        EXPECT_EQ(prompt.Texts(),
                  std::vector<std::string>{"Could not rotate file: " + picture->GetFullPath() +
                                           "\n\n" + c.turnRefusal});
        EXPECT_EQ(fixtures::ReadFile(picture->GetFullPath()), bytes);
        // After a refusal the thumbnail must keep the old shape as well, or the list would show a
        // turn that the file does not have.
        EXPECT_EQ(thumb->GetHeight(), 400 * shown.height / shown.width);
    }
}

TEST_P(Format, PixelBudgetRefusesWhatDoesNotFit) {
    const FormatCase& c = GetParam();
    TempDir dir;
    fixtures::WriteFile(dir.File(c.fileName), c.encode(Source(c)));
    // One pixel less than the source needs: 3071 against 3072. Swapping the sides leaves the
    // product the same, so the limit fits the turned rows too.
    constexpr int kBudget = 64 * 48 - 1;
    ScopedPixelBudget budget(kBudget);
    const auto image = Image::FromFile(dir.File(c.fileName));
    // The budget does not make the file invalid; it is the request for pixels that fails.
    EXPECT_TRUE(image->IsValid());
    const RgbImage* pixels = image->GetPixels(64, 48);
    // A decoder that scales while it decodes makes a smaller picture that fits.
    if (c.scalesToFit) {
        ASSERT_NE(pixels, nullptr);
        EXPECT_LE(pixels->width * pixels->height, kBudget);
    } else {
        EXPECT_EQ(pixels, nullptr);
        // Even 10 x 10 is refused, which shows that the budget applies to the picture being
        // decoded and not to the size asked for.
        EXPECT_TRUE(image->MakeThumbnail(10, 10).IsEmpty());
    }
}

TEST_P(Format, CutShortOrDamagedFilesNeverCrash) {
    const FormatCase& c = GetParam();
    TempDir dir;
    const Bytes bytes = c.encode(Source(c));
    for (const std::size_t keep : {bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4}) {
        fixtures::WriteFile(dir.File(c.fileName), Bytes(bytes.begin(), bytes.begin() + keep));
        const auto image = Image::FromFile(dir.File(c.fileName));
        // The result is ignored, since a decoder may give partial pixels or none. The call only
        // has to return.
        image->GetPixels(1, 1);
        // A picture cut short may be shown, but never gets thumbnails of its missing part.
        const RgbImage thumbnail = image->MakeThumbnail(16, 12);
        if (!c.animated) {
            EXPECT_TRUE(thumbnail.IsEmpty()) << keep;
        }
    }
    Bytes flipped = bytes;
    // Starts a third of the way in to leave the beginning whole, so that decoders are likely to
    // accept the file and go on to the damaged part. XOR with a value other than 0 changes each
    // byte it touches.
    for (std::size_t i = flipped.size() / 3; i < flipped.size(); i += 97)
        flipped[i] ^= 0x5A;
    fixtures::WriteFile(dir.File(c.fileName), flipped);
    // Nothing is expected of the result, because some damage may still decode; the test fails only
    // if the process does.
    Image::FromFile(dir.File(c.fileName))->MakeThumbnail(16, 12);
}

INSTANTIATE_TEST_SUITE_P(Formats, Format, testing::ValuesIn(FormatCases()), RowName);

// The extension is enough for the scan to list the file, but the content decides whether there is
// a thumbnail. The user is not bothered with a message.
TEST(Formats, AFileOfNoKnownContentStaysAPictureWithoutThumbnails) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteFile(dir.File("notes.heic"), std::string("not a picture at all"));
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.ScanDirectory();
    ASSERT_EQ(doc.GetPictureCount(), 1);
    EXPECT_FALSE(fixtures::Exists(doc.GetPicture(0)->GetThumbFullPath(CPicture::kThumb100)));
    EXPECT_TRUE(prompt.Texts().empty());
}

} // namespace
