// Every file in tests/core/regressions once made a fuzz target fail or was turned or read wrongly.
// Each is fed to every reader of outside bytes, with the promises the fuzz targets check: no
// crash, no leak, and results that read again.
#include "JpegCoefficients.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/DebugLog.h"
#include "catalogue/storage/CatalogueWriter.h"
#include "pictures/CPicture.h"
#include "pictures/ImageFormats.h"
#include "pictures/gif/GifHandle.h"
#include "pictures/gif/GifTransform.h"
#include "pictures/heif/HeifTransform.h"
#include "pictures/imaging/Image.h"
#include "pictures/jpeg/LosslessJpeg.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/png/PngTransform.h"
#include "pictures/webp/WebPTransform.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Collects the test parameters: each entry's bare name becomes one case of every TEST_P below, so
// a file added to the directory is tested without a list to edit. It runs before any test body,
// and a directory that cannot be opened throws here.
std::vector<std::string> RegressionFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(VEL_REGRESSIONS_DIR))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order; sorting keeps the cases in the same order
    // on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the parameter's file afresh for each test, so no test sees bytes another one changed. The
// content may be of any format, or broken: each test hands it to its reader anyway and must accept
// a refusal.
class RegressionFile : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Discards the log lines that damaged input may cause. TearDown replaces this sink so that
        // it does not stay in place for later tests.
        debuglog::SetSink([](std::string_view) {});
        m_bytes = fixtures::ReadFile(std::string(VEL_REGRESSIONS_DIR) + "/" + GetParam());
    }
    void TearDown() override { debuglog::SetSink({}); }

    std::vector<std::uint8_t> m_bytes;
    RecordingPrompt m_prompt;
};

// Read must give a value from 1 to 8 even for bytes that hold no usable orientation. Write may
// decline, and only a patched copy is read back.
TEST_P(RegressionFile, ExifOrientationReadsAndWritesBack) {
    const int read = ExifOrientation::Read(m_bytes);
    EXPECT_GE(read, 1);
    EXPECT_LE(read, 8);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const auto patched = ExifOrientation::Write(m_bytes, orientation);
        if (patched) {
            EXPECT_EQ(ExifOrientation::Read(*patched), orientation);
        }
    }
    // No result is checked: the call only has to come back without crashing on these bytes.
    ExifOrientation::PrepareForQuarterTurn(m_bytes);
}

TEST_P(RegressionFile, GifTransformMakesFilesThatReadWhole) {
    for (Transformation transformation : kAllTransformations) {
        const TransformResult result = GifTransform::Transform(m_bytes, transformation);
        const auto* turned = std::get_if<std::vector<std::uint8_t>>(&result);
        if (!turned) {
            // A refusal is a valid answer, for a file that is no GIF as for a damaged one.
            continue;
        }
        GifReader reader(*turned);
        ASSERT_TRUE(reader.IsValid()) << static_cast<int>(transformation);
        // Opening a GIF reads little more than its header. DGifSlurp goes on to the end and
        // decodes each image, so cut or corrupt image data shows up only here.
        EXPECT_EQ(DGifSlurp(reader.Get()), GIF_OK) << static_cast<int>(transformation);
    }
}

// Makes each turn, then its inverse, and compares coefficients instead of pixels, since a lossless
// turn only rearranges them. Rotate90 is undone by Rotate270; the half turn and both flips undo
// themselves.
TEST_P(RegressionFile, JpegTurnsKeepEveryBlockAndTurnBack) {
    // A picture the camera turned comes back upright instead, which is what the user sees.
    if (ExifOrientation::Read(m_bytes) != 1)
        GTEST_SKIP();
    const auto original = JpegCoefficients::Read(m_bytes);
    const struct {
        Transformation turn;
        Transformation back;
    } pairs[] = {{Transformation::Rotate90, Transformation::Rotate270},
                 {Transformation::Rotate180, Transformation::Rotate180},
                 {Transformation::FlipX, Transformation::FlipX},
                 {Transformation::FlipY, Transformation::FlipY}};
    for (const auto& pair : pairs) {
        const TransformResult turned = LosslessJpeg::Transform(m_bytes, pair.turn);
        const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&turned);
        if (!bytes)
            continue;
        // Only a file whose every block reads is turned.
        ASSERT_TRUE(original) << static_cast<int>(pair.turn);
        ASSERT_TRUE(JpegCoefficients::Read(*bytes)) << static_cast<int>(pair.turn);
        const TransformResult back = LosslessJpeg::Transform(*bytes, pair.back);
        // Refusing was allowed for the first turn only: a file this code wrote must always turn
        // back.
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(back));
        const auto& restored = std::get<std::vector<std::uint8_t>>(back);
        EXPECT_TRUE(JpegCoefficients::Read(restored) == original) << static_cast<int>(pair.turn);
        // A leftover orientation would make viewers turn the restored picture once more.
        EXPECT_EQ(ExifOrientation::Read(restored), 1);
    }
}

// A PNG, WebP or HEIF turn that succeeds gives a picture that reads, its sides swapped.
TEST_P(RegressionFile, PngWebPAndHeifTurnsGiveTurnedPictures) {
    TempDir dir;
    // The name has no extension, so only the bytes can tell the format.
    fixtures::WriteFile(dir.File("original"), m_bytes);
    const auto original = Image::FromFile(dir.File("original"));
    // All three get the same bytes, whatever their format; those that refuse are passed over in
    // the loop.
    const TransformResult results[] = {
        PngTransform::Transform(m_bytes, Transformation::Rotate90),
        WebPTransform::Transform(m_bytes, Transformation::Rotate90),
        HeifTransform::Transform(m_bytes, Transformation::Rotate90, "HEIF")};
    for (const TransformResult& result : results) {
        const auto* turned = std::get_if<std::vector<std::uint8_t>>(&result);
        if (!turned)
            continue;
        fixtures::WriteFile(dir.File("turned"), *turned);
        const auto image = Image::FromFile(dir.File("turned"));
        // Checked only once a turn has succeeded: an original that does not load is fine as long
        // as every transform refuses it.
        ASSERT_TRUE(original->IsValid());
        ASSERT_TRUE(image->IsValid());
        // A 64 x 48 original must come out as 48 x 64.
        EXPECT_EQ(image->GetWidth(), original->GetHeight());
        EXPECT_EQ(image->GetHeight(), original->GetWidth());
    }
}

// Tries the same bytes under both names, so the extension often disagrees with the content.
TEST_P(RegressionFile, ThumbnailsThatAreWrittenDecode) {
    for (const char* name : {"picture.jpg", "picture.gif"}) {
        TempDir dir;
        fixtures::WriteFile(dir.File(name), m_bytes);
        CPicture picture(dir.File(name), "");
        const bool hasThumb100 = fixtures::Exists(picture.GetThumbFullPath(CPicture::kThumb100));
        // Checks both directions: a thumbnail file that does not decode fails, and so does a
        // bitmap with no file behind it. Having neither passes.
        EXPECT_EQ(hasThumb100, picture.GetListBitmap() != nullptr) << name;
        EXPECT_TRUE(m_prompt.GetShown().empty()) << name;
    }
}

// A caption written into a JPEG, PNG or WebP reads back from every family the file holds, in
// Vel and in exiftool, and no older text stays in them; a picture it cannot be written into
// keeps its bytes.
TEST_P(RegressionFile, WrittenCaptionReadsBackEverywhere) {
    static const struct {
        ImageFormat format;
        const char* name;
    } kInside[] = {{ImageFormat::Jpeg, "picture.jpg"},
                   {ImageFormat::Png, "picture.png"},
                   {ImageFormat::WebP, "picture.webp"}};
    const ImageFormat format = ImageFormats::Sniff(m_bytes);
    const auto inside = std::find_if(std::begin(kInside), std::end(kInside),
                                     [&](const auto& kind) { return kind.format == format; });
    if (inside == std::end(kInside))
        GTEST_SKIP();
    TempDir dir;
    const std::string path = dir.File(inside->name);
    fixtures::WriteFile(path, m_bytes);
    const std::string text = "Written over what was there";
    // Read before the write replaces them; the last loop looks for these texts.
    const auto old = PictureMetadata::ReadCaptions(path);
    const auto result = PictureMetadata::WriteDescription(path, text);
    if (result.outcome != PictureMetadata::Outcome::Written) {
        EXPECT_EQ(fixtures::ReadFile(path), m_bytes);
        return;
    }
    const auto captions = PictureMetadata::ReadCaptions(path);
    EXPECT_EQ(captions.xmp, text);
    EXPECT_EQ(captions.exif, text);
    // WebP has chunks for EXIF and XMP but none for IPTC.
    if (format != ImageFormat::WebP) {
        EXPECT_EQ(captions.iptc, text);
    }
    // A second, independent reader catches a mistake that Vel's writer and reader share.
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("XMP-dc:Description"), text);
    EXPECT_EQ(tags.Get("IFD0:ImageDescription"), text);
    if (format != ImageFormat::WebP) {
        EXPECT_EQ(tags.Get("IPTC:Caption-Abstract"), text);
    }
    // Each old text is looked for in all tags, because one family's caption could survive in
    // another. Empty ones are skipped, as there is nothing to look for.
    for (const std::string& older : {old.xmp, old.iptc, old.exif}) {
        if (!older.empty()) {
            EXPECT_TRUE(tags.TagsHolding(older).empty()) << older;
        }
    }
}

// Any bytes at all, picture data included, must open as a catalogue without failing, and what is
// then serialised must parse as XML.
TEST_P(RegressionFile, CatalogueFileOpensAndSavesWellFormed) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 16, 16);
    fixtures::WriteFile(dir.File(CVelDoc::kCatalogueFileName), m_bytes);
    CVelDoc document;
    document.SetScanThumbnails(CPicture::Thumbnails::Defer);
    EXPECT_TRUE(document.OnOpenDocument(dir.File(CVelDoc::kCatalogueFileName)));
    const auto text = CatalogueWriter::Serialise(document);
    ASSERT_TRUE(text);
    pugi::xml_document written;
    // parse_full also parses comments, processing instructions and the doctype, which pugixml's
    // default leaves out.
    EXPECT_TRUE(written.load_buffer(text->data(), text->size(), pugi::parse_full));
}

INSTANTIATE_TEST_SUITE_P(Regressions, RegressionFile, testing::ValuesIn(RegressionFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "a-b.gif" becomes "a_b_gif". Names must also be unique: files that
                             // differ only in punctuation, such as "a-b.gif" and "a_b.gif", would
                             // clash.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
