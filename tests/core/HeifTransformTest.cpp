// HEIF and AVIF turns rewrite the rotation and mirror properties the file already carries, in
// place, and never compress the picture again: heif-convert shows the turned file exactly as the
// original turned. What the properties cannot record is refused, the file left byte for byte.
#include "pictures/heif/HeifTransform.h"
#include "pictures/heif/HeifBoxes.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/imaging/OrientedPixels.h"
#include "pictures/turns/LosslessTransform.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <string_view>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::HeifCodec;

// The picture as heif-convert, libheif's own tool, shows it.
RgbImage ShownByHeifConvert(const TempDir& dir, const Bytes& heif) {
    const std::string in = dir.File("in.heif");
    const std::string out = dir.File("out.png");
    fixtures::WriteFile(in, heif);
    // The same names are used for every call in a directory. Removing the old output makes sure
    // that a picture from an earlier call is never taken for this one.
    std::remove(out.c_str());
    const auto run = ChildProcess::Run({HEIF_CONVERT_PATH, in, out});
    if (!run.Succeeded())
        return {};
    const auto image = Image::FromFile(out);
    // The pixels are reached through a pointer, so they are copied into the result while image
    // still exists. A failed conversion or missing pixels give an empty picture.
    const RgbImage* pixels = image->GetPixels(image->GetWidth(), image->GetHeight());
    return pixels ? *pixels : RgbImage{};
}

std::size_t BytesThatDiffer(const Bytes& a, const Bytes& b) {
    // Files of different length start at 1000, so they can never pass the limit of two changed
    // bytes, however alike their common part is.
    std::size_t count = a.size() == b.size() ? 0 : 1000;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

// Whether the properties a file written with this orientation carries can record the turn: a
// rotation alone records rotations, a mirror (with or without a rotation) records what leaves it
// a mirror.
bool CanRecord(int orientation, Transformation transformation) {
    // Orientations are the EXIF numbers: 1 is upright, 3, 6 and 8 are pure rotations, and 2, 4, 5
    // and 7 include a mirror.
    const bool mirrored =
        orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
    const bool rotationOnly = orientation == 3 || orientation == 6 || orientation == 8;
    // Orientation 6 turned by Rotate90 gives 3, still a rotation, so it can be recorded; a flip of
    // 6 gives a mirrored result and cannot. Orientation 2 turned by Rotate180 gives 4, which a
    // mirror alone can express, but Rotate90 gives 7, which also needs a rotation.
    const int result = Orientation::Compose(transformation, orientation);
    const bool resultMirrored = result == 2 || result == 4 || result == 5 || result == 7;
    if (rotationOnly)
        return !resultMirrored;
    // A mirror alone records only the two straight mirrors.
    if (orientation == 2 || orientation == 4)
        return result == 2 || result == 4;
    return mirrored && resultMirrored;
}

// The name appears in the messages to the user, while kind is the file's extension and part of the
// test's name.
struct HeifCase {
    const char* name;
    HeifCodec codec;
    const char* kind;
    int orientation;
};

void PrintTo(const HeifCase& c, std::ostream* out) {
    *out << c.name;
}

class HeifTurn : public testing::TestWithParam<HeifCase> {};

TEST_P(HeifTurn, RewritesTheOrientationInPlaceOrRefuses) {
    const HeifCase& c = GetParam();
    TempDir dir;
    fixtures::HeifOptions options;
    options.codec = c.codec;
    options.orientation = c.orientation;
    // The picture is twice as wide as high, so a quarter turn that failed to swap the sides would
    // be noticed.
    const Bytes original = fixtures::EncodeHeif(fixtures::QuartersWithAlpha(64, 32), options);
    const RgbImage before = ShownByHeifConvert(dir, original);
    ASSERT_FALSE(before.IsEmpty());
    for (const Transformation transformation : kAllTransformations) {
        SCOPED_TRACE(static_cast<int>(transformation));
        const std::string path = dir.File(std::string("picture.") + c.kind);
        // Written afresh for each transformation, because a successful turn changes the file in
        // place and the next one must start from the original.
        fixtures::WriteFile(path, original);
        RecordingPrompt prompt;
        const bool turned = LosslessTransform::ApplyOrReport(path, transformation);
        const Bytes after = fixtures::ReadFile(path);
        // An upright file is expected to be refused for every turn, with a message of its own
        // below.
        if (c.orientation != 1 && CanRecord(c.orientation, transformation)) {
            ASSERT_TRUE(turned) << (prompt.Texts().empty() ? "" : prompt.Texts()[0]);
            // Rotation and mirror are each held in a single byte of their property, so a turn that
            // rewrites only these changes at most two bytes and never the length.
            EXPECT_LE(BytesThatDiffer(after, original), 2u);
            // The picture in before already has the file's orientation applied, so only the turn
            // itself is added here.
            const RgbImage expected =
                OrientedPixels::Apply(before, Orientation::Of(transformation));
            const RgbImage shown = ShownByHeifConvert(dir, after);
            // Sizes are compared as well as pixels, because 64 x 32 and 32 x 64 hold the same
            // number of bytes.
            EXPECT_EQ(shown.width, expected.width);
            EXPECT_EQ(shown.height, expected.height);
            EXPECT_TRUE(shown.pixels == expected.pixels);
            // Vel shows it as heif-convert does.
            const auto image = Image::FromFile(path);
            const RgbImage* pixels = image->GetPixels(image->GetWidth(), image->GetHeight());
            ASSERT_NE(pixels, nullptr);
            EXPECT_TRUE(pixels->pixels == expected.pixels);
        } else {
            EXPECT_FALSE(turned);
            // Upright files have no orientation property to rewrite, whereas the others have one
            // that cannot express the result. The two reasons have different texts, and the name
            // is compared as a string to choose between "A" and "An".
            const std::string reason =
                c.orientation == 1
                    ? std::string(c.name == std::string("AVIF") ? "An " : "A ") + c.name +
                          " picture cannot be turned without compressing it again, which would "
                          "lose detail: the file is left as it is."
                    : std::string("The ") + c.name +
                          " file's orientation cannot record this turn, and Vel does not "
                          "compress the picture again: the file is left as it is.";
            ASSERT_EQ(prompt.Texts().size(), 1u);
            EXPECT_NE(prompt.Texts()[0].find("\n\n" + reason), std::string::npos)
                << prompt.Texts()[0];
            EXPECT_EQ(after, original);
        }
    }
}

// Covers a file without a turn, rotations alone (3, 6, 8), mirrors alone (2, 4) and a mirror with
// a rotation (5, 7), which are the branches of CanRecord. Extension and orientation together make
// each test name unique, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Orientations, HeifTurn,
                         testing::Values(HeifCase{"HEIF", HeifCodec::Hevc, "heic", 1},
                                         HeifCase{"HEIF", HeifCodec::Hevc, "heic", 6},
                                         HeifCase{"HEIF", HeifCodec::Hevc, "heic", 3},
                                         HeifCase{"HEIF", HeifCodec::Hevc, "heic", 2},
                                         HeifCase{"HEIF", HeifCodec::Hevc, "heic", 5},
                                         HeifCase{"AVIF", HeifCodec::Av1, "avif", 8},
                                         HeifCase{"AVIF", HeifCodec::Av1, "avif", 4},
                                         HeifCase{"AVIF", HeifCodec::Av1, "avif", 7}),
                         [](const testing::TestParamInfo<HeifCase>& info) {
                             return std::string(info.param.kind) + "_orientation_" +
                                    std::to_string(info.param.orientation);
                         });

// The size of the file's first embedded thumbnail as libheif decodes it, turned as its own
// properties say.
std::pair<int, int> ThumbnailSize(const Bytes& heif) {
    // The context frees itself, but the handles and the decoded image below are released by hand.
    // As the file is read without a copy, heif must outlive the context, which it does within this
    // call.
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                              &heif_context_free);
    heif_image_handle* primary = nullptr;
    if (heif_context_read_from_memory_without_copy(context.get(), heif.data(), heif.size(), nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return {0, 0};
    std::pair<int, int> size{0, 0};
    heif_item_id id = 0;
    heif_image_handle* thumbnail = nullptr;
    heif_image* decoded = nullptr;
    // Asks for one ID at most. With no thumbnail, or one that cannot be decoded, the size stays 0
    // x 0, which no test here expects.
    if (heif_image_handle_get_list_of_thumbnail_IDs(primary, &id, 1) == 1 &&
        heif_image_handle_get_thumbnail(primary, id, &thumbnail).code == heif_error_Ok) {
        if (heif_decode_image(thumbnail, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                              nullptr)
                .code == heif_error_Ok) {
            size = {heif_image_get_width(decoded, heif_channel_interleaved),
                    heif_image_get_height(decoded, heif_channel_interleaved)};
            heif_image_release(decoded);
        }
        heif_image_handle_release(thumbnail);
    }
    heif_image_handle_release(primary);
    return size;
}

TEST(HeifTurn, AThumbnailThatShowsAsThePictureDoesTurnsWithIt) {
    fixtures::HeifOptions options;
    options.orientation = 6;
    options.thumbnailSize = 32;
    const Bytes original = fixtures::EncodeHeif(fixtures::QuartersWithAlpha(64, 32), options);
    // The 64 x 32 picture has a stored thumbnail of 32 x 16, which orientation 6 shows as 16 x 32.
    // Another quarter turn must show it as 32 x 16, so its orientation has to change together with
    // the picture's.
    ASSERT_EQ(ThumbnailSize(original), (std::pair{16, 32}));
    const auto result = HeifTransform::Transform(original, Transformation::Rotate90, "HEIF");
    ASSERT_TRUE(std::holds_alternative<Bytes>(result));
    EXPECT_EQ(ThumbnailSize(std::get<Bytes>(result)), (std::pair{32, 16}));
}

// The first thumbnail's item, as libheif lists it; 0 when there is none.
heif_item_id ThumbnailItem(const Bytes& heif) {
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                              &heif_context_free);
    heif_image_handle* primary = nullptr;
    heif_item_id id = 0;
    if (heif_context_read_from_memory_without_copy(context.get(), heif.data(), heif.size(), nullptr)
                .code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context.get(), &primary).code == heif_error_Ok) {
        heif_image_handle_get_list_of_thumbnail_IDs(primary, &id, 1);
        heif_image_handle_release(primary);
    }
    return id;
}

// A file libheif writes turned a quarter (orientation 6) with a thumbnail, and where the byte that
// holds the value of the thumbnail's own irot lies (libheif gives the thumbnail an irot of its
// own, with the primary's value); 0 when it has none.
struct ThumbnailWithItsOwnRotation {
    Bytes heif;
    std::size_t value = 0;
};

ThumbnailWithItsOwnRotation ThumbnailWithItsOwnRotationFixture() {
    fixtures::HeifOptions options;
    options.orientation = 6;
    options.thumbnailSize = 32;
    ThumbnailWithItsOwnRotation file{
        fixtures::EncodeHeif(fixtures::QuartersWithAlpha(64, 32), options)};
    const heif_item_id thumbnail = ThumbnailItem(file.heif);
    const auto boxes = HeifBoxes::Read(file.heif);
    if (!boxes || !boxes->Chains().contains(thumbnail))
        return file;
    const std::vector<int>& own = boxes->Chains().at(thumbnail);
    if (own.size() == 1 && own != boxes->PrimaryChain() &&
        !boxes->Properties().at(own.front()).mirror)
        file.value = boxes->Properties().at(own.front()).at;
    return file;
}

// Another writer may store the thumbnail as it is shown: its own irot then says 0 (patched so
// here). The turn turns it from there, as it turns the primary, and the reverse turn gives the
// file back byte for byte.
TEST(HeifTurn, AThumbnailWithItsOwnRotationTurnsFromItsOwnOrientation) {
    auto [original, value] = ThumbnailWithItsOwnRotationFixture();
    ASSERT_NE(value, 0u);
    original[value] = 0;
    ASSERT_EQ(ThumbnailSize(original), (std::pair{32, 16}));

    const auto result = HeifTransform::Transform(original, Transformation::Rotate90, "HEIF");
    ASSERT_TRUE(std::holds_alternative<Bytes>(result));
    const Bytes& turned = std::get<Bytes>(result);
    EXPECT_EQ(ThumbnailSize(turned), (std::pair{16, 32}));
    EXPECT_EQ(BytesThatDiffer(turned, original), 2u);
    const auto undone = HeifTransform::Transform(turned, Transformation::Rotate270, "HEIF");
    ASSERT_TRUE(std::holds_alternative<Bytes>(undone));
    EXPECT_TRUE(std::get<Bytes>(undone) == original);
}

// A thumbnail whose own properties are a mirror alone (its irot renamed imir here) cannot record
// a quarter turn that the primary's rotation can: the turn is refused, as it is for the primary,
// and a half turn, which both record, is not.
TEST(HeifTurn, AThumbnailWhosePropertiesCannotRecordTheTurnIsRefused) {
    auto [original, value] = ThumbnailWithItsOwnRotationFixture();
    ASSERT_NE(value, 0u);
    ASSERT_EQ(std::string(original.begin() + value - 4, original.begin() + value), "irot");
    std::ranges::copy(std::string_view("imir"), original.begin() + value - 4);

    const auto result = HeifTransform::Transform(original, Transformation::Rotate90, "HEIF");
    ASSERT_TRUE(std::holds_alternative<TransformFailure>(result));
    EXPECT_EQ(std::get<TransformFailure>(result).text,
              "The HEIF file's orientation cannot record this turn, and Vel does not compress the "
              "picture again: the file is left as it is.");
    EXPECT_TRUE(std::holds_alternative<Bytes>(
        HeifTransform::Transform(original, Transformation::Rotate180, "HEIF")));
}

// The transparency of the picture as libheif decodes it, as grey (each sample its alpha), so
// that it turns as a picture does.
RgbImage AlphaAsGrey(const Bytes& heif) {
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                              &heif_context_free);
    heif_image_handle* handle = nullptr;
    RgbImage grey;
    if (heif_context_read_from_memory_without_copy(context.get(), heif.data(), heif.size(), nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok)
        return grey;
    heif_image* decoded = nullptr;
    if (heif_image_handle_has_alpha_channel(handle) &&
        heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                          nullptr)
                .code == heif_error_Ok) {
        grey.width = heif_image_get_width(decoded, heif_channel_interleaved);
        grey.height = heif_image_get_height(decoded, heif_channel_interleaved);
        int stride = 0;
        const std::uint8_t* plane =
            heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
        for (int y = 0; y < grey.height; ++y)
            for (int x = 0; x < grey.width; ++x)
                grey.pixels.insert(grey.pixels.end(), 3,
                                   plane[static_cast<std::ptrdiff_t>(y) * stride + x * 4 + 3]);
        heif_image_release(decoded);
    }
    heif_image_handle_release(handle);
    return grey;
}

// What heif-info lists of the file: its pictures, their auxiliary pictures (alpha, depth),
// thumbnails and metadata items.
std::string HeifInfo(const TempDir& dir, const Bytes& heif) {
    const std::string in = dir.File("info.heif");
    fixtures::WriteFile(in, heif);
    const auto run = ChildProcess::Run({HEIF_INFO_PATH, in});
    EXPECT_TRUE(run.Succeeded()) << run.Describe();
    return run.output;
}

// Every tag exiftool reads but the file's own name, size and dates, and the orientation.
std::multimap<std::string, std::string> ExiftoolKept(const TempDir& dir, const Bytes& heif) {
    const std::string in = dir.File("tags.heif");
    fixtures::WriteFile(in, heif);
    const fixtures::ExiftoolTags tags(in);
    std::multimap<std::string, std::string> kept;
    for (const auto& [tag, value] : tags.All()) {
        if (!tag.starts_with("System:") && tag != "QuickTime:Rotation" &&
            tag != "Composite:Rotation" && tag != "QuickTime:ImagePixelDepth")
            kept.emplace(tag, value);
    }
    return kept;
}

// A picture's alpha, its thumbnail and its EXIF and XMP items (each naming the picture it
// describes) stay in the file, and the alpha is shown turned with the picture.
TEST(HeifTurn, AuxiliaryPicturesAndMetadataStayAndTurnWithThePrimary) {
    TempDir dir;
    for (const auto codec : {HeifCodec::Hevc, HeifCodec::Av1}) {
        SCOPED_TRACE(codec == HeifCodec::Hevc ? "HEIC" : "AVIF");
        fixtures::HeifOptions options;
        options.codec = codec;
        options.orientation = 6;
        options.alpha = true;
        options.thumbnailSize = 32;
        fixtures::MetadataFields fields;
        fields.exifDescription = "Harbour";
        fields.xmpDescription = "Harbour";
        options.exif = fixtures::ExifTiff(fields);
        options.xmp = fixtures::XmpPacket(fields);
        const Bytes original = fixtures::EncodeHeif(fixtures::QuartersWithAlpha(64, 32), options);
        const std::string info = HeifInfo(dir, original);
        ASSERT_NE(info.find("alpha channel: yes"), std::string::npos) << info;
        ASSERT_NE(info.find("thumbnail"), std::string::npos) << info;
        const RgbImage alpha = AlphaAsGrey(original);
        ASSERT_FALSE(alpha.IsEmpty());
        const auto tags = ExiftoolKept(dir, original);
        for (const Transformation transformation : kAllTransformations) {
            SCOPED_TRACE(static_cast<int>(transformation));
            const auto result = HeifTransform::Transform(original, transformation, "HEIF");
            const Bytes* turned = std::get_if<Bytes>(&result);
            if (!turned)
                continue; // a rotation alone cannot record a mirror
            EXPECT_EQ(HeifInfo(dir, *turned), info);
            const RgbImage shownAlpha = AlphaAsGrey(*turned);
            const RgbImage expected = OrientedPixels::Apply(alpha, Orientation::Of(transformation));
            EXPECT_EQ(shownAlpha.width, expected.width);
            EXPECT_TRUE(shownAlpha.pixels == expected.pixels);
            EXPECT_EQ(ExiftoolKept(dir, *turned), tags);
        }
    }
}

TEST(HeifTurn, ADamagedFileIsRefused) {
    fixtures::HeifOptions options;
    options.orientation = 6;
    const Bytes whole = fixtures::EncodeHeif(fixtures::QuartersWithAlpha(64, 32), options);
    // Orientation 6 could record this turn, so the refusal must come from the damage. The first
    // input is the start of a real file, the second has nothing of the format; both get the same
    // text, with the name passed in.
    for (const Bytes& bytes : {Bytes(whole.begin(), whole.begin() + 40),
                               Bytes{'n', 'o', 't', ' ', 'H', 'E', 'I', 'F'}}) {
        const auto result = HeifTransform::Transform(bytes, Transformation::Rotate90, "HEIF");
        ASSERT_TRUE(std::holds_alternative<TransformFailure>(result));
        EXPECT_EQ(std::get<TransformFailure>(result).text,
                  "The HEIF file is damaged or cut short.");
    }
}

} // namespace
