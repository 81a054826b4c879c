// PNG turns are exact: the picture as shown is turned, the samples keep their depth and colour
// type, every chunk but the pixels stays, and what cannot be kept exactly is refused untouched.
#include "pictures/png/PngTransform.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/imaging/OrientedPixels.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/png/PngChunks.h"
#include "pictures/turns/LosslessTransform.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using fixtures::PngKind;

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// pHYs of 2835 by 5670 pixels a metre: pixels twice as wide as they are high.
const Bytes kPhysicalSize = {0, 0, 0x0B, 0x13, 0, 0, 0x16, 0x26, 1};

struct PngCase {
    const char* name;
    PngKind kind;
    bool interlaced = false;
    // When empty, the test counts the picture as orientation 1, upright.
    std::optional<int> orientation = std::nullopt;
    bool exifLast = false;
};

// GoogleTest finds this by its name and argument type, and prints the row's name in messages in
// place of the struct's raw bytes.
void PrintTo(const PngCase& c, std::ostream* out) {
    *out << c.name;
}

Bytes Encode(const PngCase& c) {
    fixtures::PngOptions options;
    options.kind = c.kind;
    options.interlaced = c.interlaced;
    options.exifOrientation = c.orientation;
    options.exifLast = c.exifLast;
    // The length 12 is given because the text holds a zero byte after its keyword (7 + 1 + 4);
    // measured as a C string it would end at "Comment". The small last letter of prIv marks a
    // chunk as safe to copy, so a turn may keep it without knowing it.
    options.chunks = {{"tEXt", Text(std::string_view("Comment\0kept", 12))},
                      {"pHYs", kPhysicalSize},
                      {"prIv", Text("a private chunk, safe to copy")}};
    // The sides differ, 30 by 20, so a turn that forgets to swap width and height is noticed.
    return fixtures::EncodePng(fixtures::QuartersWithAlpha(30, 20), options);
}

// The picture as Vel shows it.
RgbImage Shown(const TempDir& dir, const Bytes& png) {
    // Each call writes over the same file, which is fine because the pixels are copied out before
    // the image goes away.
    const std::string path = dir.File("shown.png");
    fixtures::WriteFile(path, png);
    const auto image = Image::FromFile(path);
    const RgbImage* pixels = image->GetPixels(image->GetWidth(), image->GetHeight());
    return pixels ? *pixels : RgbImage{};
}

std::vector<PngChunks::Chunk> ChunksOf(const Bytes& png) {
    // Bytes that cannot be scanned count as having no chunks.
    return PngChunks::Scan(png).value_or(std::vector<PngChunks::Chunk>{});
}

// Every chunk but the header and the pixel data, type and data.
std::vector<std::pair<std::string, Bytes>> OtherChunks(const Bytes& png) {
    std::vector<std::pair<std::string, Bytes>> chunks;
    for (const auto& chunk : ChunksOf(png)) {
        // A chunk's data field is an offset into the file, not a pointer. The list keeps the
        // file's order, so comparing two lists also compares the order of the chunks.
        if (!chunk.Is("IHDR") && !chunk.Is("IDAT"))
            chunks.emplace_back(std::string(chunk.type, 4),
                                Bytes(png.begin() + static_cast<long>(chunk.data),
                                      png.begin() + static_cast<long>(chunk.data + chunk.length)));
    }
    return chunks;
}

// Bit depth, colour type and interlace method of IHDR.
std::tuple<int, int, int> Kind(const Bytes& png) {
    // IHDR is 13 bytes: width and height fill the first eight, then come depth at 8, colour type
    // at 9 and interlace method at 12. The size is left out because a quarter turn changes it.
    const auto data = PngChunks::FindData(png, "IHDR");
    return data.size() == 13 ? std::tuple<int, int, int>{data[8], data[9], data[12]}
                             : std::tuple<int, int, int>{-1, -1, -1};
}

class PngTurn : public testing::TestWithParam<PngCase> {};

// The expected picture is made by turning the decoded pixels in memory, so the turned file is
// checked against a second way of getting the same result. Each transformation starts again from
// the original bytes.
TEST_P(PngTurn, TurnsThePictureAsShownAndKeepsEveryOtherChunk) {
    TempDir dir;
    const Bytes original = Encode(GetParam());
    const RgbImage before = Shown(dir, original);
    ASSERT_FALSE(before.IsEmpty());
    for (const Transformation transformation : kAllTransformations) {
        SCOPED_TRACE(static_cast<int>(transformation));
        const auto result = PngTransform::Transform(original, transformation);
        ASSERT_TRUE(std::holds_alternative<Bytes>(result));
        const Bytes& turned = std::get<Bytes>(result);
        const RgbImage expected = OrientedPixels::Apply(before, Orientation::Of(transformation));
        const RgbImage after = Shown(dir, turned);
        EXPECT_EQ(after.width, expected.width);
        EXPECT_EQ(after.height, expected.height);
        EXPECT_TRUE(after.pixels == expected.pixels);
        EXPECT_EQ(Kind(turned), Kind(original));

        // The stored pixels take on the file's own orientation as well as the turn asked for, and
        // only the sum decides whether the axes swap. Orientation 6 followed by Rotate90 makes a
        // half turn, so there the pHYs values stay in place.
        const bool quarter = Orientation::SwapsAxes(
            Orientation::Compose(transformation, GetParam().orientation.value_or(1)));
        auto kept = OtherChunks(original);
        for (auto& [type, data] : kept) {
            if (type == "eXIf")
                data = ExifOrientation::UprightExif(data, quarter);
            // The two densities change places with the axes: 0x0B13 is 2835 and 0x1626 is 5670.
            // The last byte, the unit, stays.
            if (type == "pHYs" && quarter)
                data = {0, 0, 0x16, 0x26, 0, 0, 0x0B, 0x13, 1};
        }
        EXPECT_EQ(OtherChunks(turned), kept);
        // The turn is now in the pixels, so an orientation other than 1 would make a viewer turn
        // them a second time.
        EXPECT_EQ(ExifOrientation::ReadExif(PngChunks::FindData(turned, "eXIf")), 1);

        // And back again: the same picture.
        const auto back = PngTransform::Transform(turned, Inverse(transformation));
        // Only the shown picture is compared, not the bytes: a file that began with an EXIF
        // orientation comes back with upright pixels instead.
        ASSERT_TRUE(std::holds_alternative<Bytes>(back));
        EXPECT_TRUE(Shown(dir, std::get<Bytes>(back)).pixels == before.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngTurn,
    testing::Values(PngCase{"Rgba8", PngKind::Rgba8}, PngCase{"Rgb8", PngKind::Rgb8},
                    PngCase{"Rgba16Interlaced", PngKind::Rgba16, true},
                    PngCase{"PaletteWithTransparency", PngKind::Palette},
                    PngCase{"OneBitGrey", PngKind::Gray1},
                    PngCase{"GreyTurnedByItsExif", PngKind::Gray8, false, 6},
                    PngCase{"ExifAfterThePixels", PngKind::Rgb16, true, 7, true}),
    RowName);

// The refusals go through LosslessTransform, which works on a file and reports to the user, so
// both the message and the untouched file can be checked.
TEST(PngTurn, WhatCannotBeKeptExactlyIsRefusedAndTheFileLeftAsItWas) {
    TempDir dir;
    // The capital last letter of abCD marks a chunk as unsafe to copy once the pixels change,
    // unlike prIv above.
    const auto withChunk = [](const char* type) {
        fixtures::PngOptions options;
        options.chunks = {{type, Bytes(8, 0)}};
        return fixtures::EncodePng(fixtures::QuartersWithAlpha(16, 16), options);
    };
    const Bytes whole = fixtures::EncodePng(fixtures::QuartersWithAlpha(64, 64));
    Bytes damaged = whole;
    // The middle byte of the pixel data is changed while the chunk's length and checksum stay, so
    // the chunks still line up and only their content is wrong.
    for (const auto& chunk : ChunksOf(whole))
        if (chunk.Is("IDAT"))
            damaged[chunk.data + chunk.length / 2] ^= 0x55;
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"animated.png", withChunk("acTL"),
         "The PNG file cannot be turned without changing it: it is animated."},
        {"unknown.png", withChunk("abCD"),
         "The PNG file cannot be turned without changing it: its chunk \"abCD\" is unknown to Vel "
         "and may depend on where the pixels lie."},
        {"cut.png", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)),
         "The PNG file is damaged or cut short."},
        {"damaged.png", damaged, "The PNG file is damaged or cut short."},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        fixtures::WriteFile(path, c.bytes);
        // A new prompt for each case, so that Texts holds that case's message alone.
        RecordingPrompt prompt;
        EXPECT_FALSE(LosslessTransform::ApplyOrReport(path, Transformation::Rotate90));
        EXPECT_EQ(prompt.Texts(),
                  std::vector<std::string>{"Could not rotate file: " + path + "\n\n" + c.reason});
        EXPECT_EQ(fixtures::ReadFile(path), c.bytes) << c.name;
    }
}

} // namespace
