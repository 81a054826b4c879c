/*
 * Checks lossless turns of JPEGs whose EXIF orientation tag already says how the picture is to be
 * shown. A command and the recorded orientation combine into a single turn, which is either made
 * by moving the DCT blocks, leaving the tag at 1, or written to the tag alone, leaving the
 * coefficients as they were. The expected coefficients come from jpegtran run on an untagged copy,
 * so the blocks are compared exactly, not by decoded pixels. The helpers plant EXIF data in a
 * JPEG's bytes and read it back, for the tests of pixel dimensions and of reversal.
 */
#include "JpegCoefficients.h"
#include "pictures/CPicture.h"
#include "pictures/jpeg/LosslessJpeg.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/turns/LosslessTransform.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using fixtures::Subsampling;

constexpr auto& kAll = kAllTransformations;

// Gives the JPEG with the orientation written into its EXIF. If the write fails, the test is
// marked failed and the input comes back unchanged, so callers never dereference an empty
// optional.
std::vector<std::uint8_t> Tagged(const std::vector<std::uint8_t>& jpeg, int orientation) {
    auto tagged = ExifOrientation::Write(jpeg, orientation);
    EXPECT_TRUE(tagged);
    return tagged ? *tagged : jpeg;
}

// Every orientation with every command, on files the coefficients can turn perfectly and on
// files only the tag can turn: what the user sees afterwards is always the command's result.
TEST(LosslessJpegExif, EveryOrientationWithEveryCommand) {
    TempDir dir;
    const std::string original = dir.File("original.jpg");
    const std::string path = dir.File("picture.jpg");
    for (const bool perfectSize : {true, false}) {
        // 72 x 40 in 4:2:0 has partial blocks at both edges: only a transpose is perfect there.
        const auto plain = fixtures::WriteJpeg(original, perfectSize ? 64 : 72,
                                               perfectSize ? 48 : 40, Subsampling::S420);
        // Read before tagging: the tag lies outside the coefficients, so this one reading serves
        // as the reference for all the orientations of this size.
        const auto plainCoefficients = JpegCoefficients::Read(plain);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            for (const Transformation transformation : kAll) {
                // The turn rewrites the file in place, so each combination starts from a newly
                // tagged copy; otherwise the turns would add up.
                fixtures::WriteFile(path, Tagged(plain, orientation));
                RecordingPrompt prompt;
                ASSERT_TRUE(LosslessTransform::ApplyOrReport(path, transformation));
                const auto after = fixtures::ReadFile(path);
                // The command is applied on top of the recorded orientation, giving one
                // orientation value. For example, 1 with Rotate90 gives 6, and 6 with Rotate270
                // gives 1 again.
                const int combined = LosslessJpeg::Compose(transformation, orientation);
                const TJXOP operation = LosslessJpeg::OperationFor(combined);
                // In 4:2:0 an MCU is 16 x 16: 64 x 48 is 4 by 3 whole MCUs, while 72 x 40 is 4.5
                // by 2.5. A transpose keeps the partial blocks at the right and bottom edges,
                // where JPEG allows them; the other moves would bring some to the left or top.
                const bool coefficientsTurn =
                    perfectSize || operation == TJXOP_TRANSPOSE || operation == TJXOP_NONE;
                // jpegtran reads the untagged original, but its operation comes from the combined
                // orientation, so it shows the blocks as they must lie once the tag no longer
                // turns them.
                const auto expected = coefficientsTurn && operation != TJXOP_NONE
                                          ? JpegCoefficients::Read(
                                                RunJpegtran(JpegtranArguments(operation), original))
                                          : plainCoefficients;
                const auto actual = JpegCoefficients::Read(after);
                ASSERT_TRUE(actual && expected);
                EXPECT_TRUE(*actual == *expected)
                    << "orientation " << orientation << " transformation "
                    << static_cast<int>(transformation) << " perfect size " << perfectSize;
                // Once the blocks are turned the tag must be 1, or viewers would turn the picture
                // a second time. Otherwise the tag alone carries the whole combined turn.
                EXPECT_EQ(ExifOrientation::Read(after), coefficientsTurn ? 1 : combined)
                    << "orientation " << orientation << " transformation "
                    << static_cast<int>(transformation) << " perfect size " << perfectSize;
                EXPECT_TRUE(prompt.Texts().empty());
            }
        }
    }
}

TEST(LosslessJpegExif, PictureWithoutTheTagGetsNoneWhenTheCoefficientsTurn) {
    // In 4:2:2 an MCU is 16 x 8, so 64 x 48 is 4 by 6 whole MCUs and the quarter turn can be made
    // by moving blocks.
    const auto plain = fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90, Subsampling::S422);
    auto result = LosslessJpeg::Transform(plain, Transformation::Rotate90);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(result));
    const auto& turned = std::get<std::vector<std::uint8_t>>(result);
    const std::string exif = "Exif";
    // Searches the whole output for the EXIF identifier: an upright result needs no tag, so no
    // segment may be added just to say 1.
    EXPECT_EQ(std::search(turned.begin(), turned.end(), exif.begin(), exif.end()), turned.end());
}

// A 4000 x 3000 picture in 4:2:0 has a partial MCU row at the bottom, so a quarter turn
// clockwise cannot move its blocks: it is recorded in the tag, and every pixel stays.
TEST(LosslessJpegExif, CameraSizedPictureTurnsThroughTheTag) {
    TempDir dir;
    RecordingPrompt prompt;
    const std::string path = dir.File("camera.jpg");
    // 4000 is exactly 250 MCUs of 16, but 3000 is 187.5. Turning clockwise would bring that half
    // row to the left edge.
    const auto original = fixtures::WriteJpeg(path, 4000, 3000, Subsampling::S420);
    const auto coefficients = JpegCoefficients::Read(original);
    CPicture picture(path, "");

    picture.Rotate90();
    auto after = fixtures::ReadFile(path);
    EXPECT_EQ(ExifOrientation::Read(after), 6);
    auto read = JpegCoefficients::Read(after);
    ASSERT_TRUE(read);
    // The frame header still gives the stored landscape size; only a reader that honours the tag
    // sees a portrait picture.
    EXPECT_EQ(read->width, 4000);
    EXPECT_EQ(read->height, 3000);
    EXPECT_TRUE(*read == *coefficients);

    auto image = Image::FromFile(path);
    if (image->IsValid()) {
        // Shown upright, as the tag says: portrait thumbnails.
        auto thumb100 = Image::FromFile(picture.GetThumbFullPath(CPicture::kThumb100));
        auto thumb400 = Image::FromFile(picture.GetThumbFullPath(CPicture::kThumb400));
        // The width is fixed and the height follows the upright 3000 x 4000: 100 * 4000 / 3000 is
        // 133 and 400 * 4000 / 3000 is 533, rounded down.
        EXPECT_EQ(thumb100->GetWidth(), 100);
        EXPECT_EQ(thumb100->GetHeight(), 133);
        EXPECT_EQ(thumb400->GetWidth(), 400);
        EXPECT_EQ(thumb400->GetHeight(), 533);
        EXPECT_EQ(image->GetWidth(), 3000);
        EXPECT_EQ(image->GetHeight(), 4000);
    }

    // Turning back from 6 combines to 1, which needs no block move, so the partial row is no
    // obstacle and only the tag changes.
    picture.Rotate270();
    after = fixtures::ReadFile(path);
    EXPECT_EQ(ExifOrientation::Read(after), 1);
    read = JpegCoefficients::Read(after);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == *coefficients);
    EXPECT_TRUE(prompt.Texts().empty());
}

// A little-endian EXIF segment whose Exif IFD gives the pixel dimensions, inserted after SOI.
std::vector<std::uint8_t> WithPixelDimensions(const std::vector<std::uint8_t>& jpeg, int width,
                                              int height) {
    // "II" declares little-endian order, which put16 and put32 must keep to by pushing the low
    // byte first; 42 is the TIFF magic number and 8 the offset of IFD0.
    std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](int v) {
        tiff.push_back(static_cast<std::uint8_t>(v));
        tiff.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            tiff.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    // IFD0 at 8: one entry, the Exif IFD pointer, then no next IFD; the Exif IFD follows at 26.
    put16(1);
    // The pointer's value is counted from the start of the TIFF header: 8 for the header, 2 for
    // the entry count, 12 for the entry and 4 for the next-IFD offset make 26. Another entry in
    // IFD0 would move it by 12.
    put16(0x8769), put16(4), put32(1), put32(26);
    put32(0);
    put16(2);
    // Both values are single LONGs (type 4, count 1), stored in the entry itself. LongEntry looks
    // for exactly this form, so the two must change together.
    put16(0xA002), put16(4), put32(1), put32(static_cast<std::uint32_t>(width));
    put16(0xA003), put16(4), put32(1), put32(static_cast<std::uint32_t>(height));
    put32(0);
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // The segment length is big-endian, unlike the TIFF data, and counts its own two bytes but not
    // the marker's. Here 10 bytes of prefix and 56 of TIFF make 66, so 64 is written as 0x00 0x40.
    // It can be filled in only once the data has been appended.
    segment[2] = static_cast<std::uint8_t>((segment.size() - 2) >> 8);
    segment[3] = static_cast<std::uint8_t>(segment.size() - 2);
    std::vector<std::uint8_t> out = jpeg;
    out.insert(out.begin() + 2, segment.begin(), segment.end());
    return out;
}

// The value of a little-endian LONG entry of the tag, found by its bytes.
long LongEntry(const std::vector<std::uint8_t>& jpeg, int tag) {
    // The first 8 bytes of a 12-byte IFD entry: tag, type 4 and count 1. For 0xA002 they are 02 A0
    // 04 00 01 00 00 00, and the value follows at offset 8.
    const std::uint8_t entry[] = {
        static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8), 4, 0, 1, 0, 0, 0};
    const auto at = std::search(jpeg.begin(), jpeg.end(), std::begin(entry), std::end(entry));
    // Returns -1 when no such entry is found, or when the file ends before its 4 value bytes.
    if (at == jpeg.end() || jpeg.end() - at < 12)
        return -1;
    return at[8] | (at[9] << 8) | (at[10] << 16) | (at[11] << 24);
}

TEST(LosslessJpegExif, QuarterTurnOfTheCoefficientsSwapsThePixelDimensionsOnce) {
    const auto jpeg = WithPixelDimensions(
        fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90, Subsampling::S420), 64, 48);
    // Makes sure the planted entry can be found before the turns are judged by it.
    ASSERT_EQ(LongEntry(jpeg, 0xA002), 64);
    for (const Transformation transformation :
         {Transformation::Rotate90, Transformation::Rotate270}) {
        auto result = LosslessJpeg::Transform(jpeg, transformation);
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(result));
        const auto& turned = std::get<std::vector<std::uint8_t>>(result);
        // Both turns start from the same 64 x 48 bytes. Swapping twice would give 64 here again,
        // and not swapping at all would leave it so too.
        EXPECT_EQ(LongEntry(turned, 0xA002), 48);
        EXPECT_EQ(LongEntry(turned, 0xA003), 64);
    }
    // A mirror keeps width and height in their places, so the recorded width must stay 64.
    auto flipped = LosslessJpeg::Transform(jpeg, Transformation::FlipX);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(flipped));
    EXPECT_EQ(LongEntry(std::get<std::vector<std::uint8_t>>(flipped), 0xA002), 64);
}

// Every orientation with every command, blocks turned or only the tag, on a camera's file with
// an EXIF thumbnail: the reversal gives back the coefficients and every EXIF byte, the whole
// file where the blocks stayed, and the thumbnail a quarter turn unlinked, as exiftool reads it.
TEST(LosslessJpegExif, EveryTurnIsReversedExactly) {
    TempDir dir;
    for (const bool perfectSize : {true, false}) {
        const std::string camera = dir.File(perfectSize ? "perfect.jpg" : "partial.jpg");
        fixtures::WriteJpeg(camera, perfectSize ? 64 : 72, perfectSize ? 48 : 40);
        fixtures::MetadataFields fields;
        const auto thumbnail = fixtures::EncodeJpeg(fixtures::MakePattern(16, 12, 5));
        fields.exifThumbnail.emplace(thumbnail.begin(), thumbnail.end());
        fixtures::WriteMetadata(camera, fields);
        const auto withThumbnail = fixtures::ReadFile(camera);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const auto original = Tagged(withThumbnail, orientation);
            const auto coefficients = JpegCoefficients::Read(original);
            ASSERT_TRUE(coefficients);
            for (const Transformation transformation : kAll) {
                const std::string row = std::string(perfectSize ? "perfect" : "partial") +
                                        " orientation " + std::to_string(orientation) +
                                        " transformation " +
                                        std::to_string(static_cast<int>(transformation));
                // Transform fills this in with what it did, and Reverse needs it besides the
                // turned bytes. The checks below also read from it whether the blocks moved,
                // instead of predicting that from the size.
                LosslessJpeg::Reversal reversal;
                auto turned = LosslessJpeg::Transform(original, transformation, &reversal);
                ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(turned)) << row;
                const auto& turnedBytes = std::get<std::vector<std::uint8_t>>(turned);
                const auto back = LosslessJpeg::Reverse(turnedBytes, reversal);
                ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(back)) << row;
                const auto& backBytes = std::get<std::vector<std::uint8_t>>(back);
                const auto backCoefficients = JpegCoefficients::Read(backBytes);
                ASSERT_TRUE(backCoefficients) << row;
                EXPECT_TRUE(*backCoefficients == *coefficients) << row;
                EXPECT_EQ(ExifOrientation::Segments(backBytes), ExifOrientation::Segments(original))
                    << row;
                // Only where no blocks moved must the whole file match. Moved blocks are
                // entropy-coded anew, and the same coefficients can be coded in more than one way.
                if (reversal.coefficients == TJXOP_NONE) {
                    EXPECT_EQ(backBytes, original) << row;
                }
                // exiftool is slow to start: two orientations show it.
                if (LosslessJpeg::SwapsAxes(reversal.coefficients) &&
                    (orientation == 1 || orientation == 6)) {
                    // One scratch file serves both readings: first the turned bytes, where the
                    // thumbnail's length tag must be gone, then the reversed ones, where it must
                    // again give the size of the thumbnail embedded above.
                    const std::string path = dir.File("quarter.jpg");
                    fixtures::WriteFile(path, turnedBytes);
                    EXPECT_FALSE(fixtures::ExiftoolTags(path).Get("IFD1:ThumbnailLength")) << row;
                    fixtures::WriteFile(path, backBytes);
                    EXPECT_EQ(fixtures::ExiftoolTags(path).Get("IFD1:ThumbnailLength"),
                              std::to_string(thumbnail.size()))
                        << row;
                }
            }
        }
    }
}

} // namespace
