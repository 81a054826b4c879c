// Lossless WebP turns are exact, to the colour under fully transparent pixels, keep every other
// chunk, and refuse what they cannot keep.
#include "pictures/webp/WebPTransform.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/imaging/OrientedPixels.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/turns/LosslessTransform.h"
#include "pictures/webp/WebPDecoder.h"
#include "pictures/webp/WebPMuxer.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) {
    return {text.begin(), text.end()};
}

// Every pixel as stored, R, G, B, A, with its width and height.
struct Rgba {
    int width = 0;
    int height = 0;
    Bytes pixels;
    bool operator==(const Rgba&) const = default;
};

// A file that cannot be read in full gives an empty Rgba. Two empty ones compare equal, so a test
// must first check that one side holds a picture.
Rgba Stored(const Bytes& webp) {
    const auto features = WebPDecoder::Features(webp);
    if (!features)
        return {};
    WebPDecoder decoder;
    const auto decoded = decoder.Decode(webp, features->width, features->height, true);
    if (!decoded || !decoded->complete)
        return {};
    return {features->width, features->height, decoded->pixels};
}

// The sides are swapped for the result only; ApplyToSamples is given the size before the turn. The
// 4 samples include alpha, so colour under transparent pixels is moved and compared too.
Rgba Turned(const Rgba& image, int orientation) {
    const bool swap = Orientation::SwapsAxes(orientation);
    return {
        swap ? image.height : image.width, swap ? image.width : image.height,
        OrientedPixels::ApplyToSamples(image.pixels, image.width, image.height, 4, orientation)};
}

// The bytes are copied out because mux ends with this function. The name is four characters, so a
// shorter one is padded, as in "XMP " with its space.
Bytes ChunkOf(const Bytes& webp, const char fourcc[4]) {
    const WebPMuxer mux(webp);
    const auto data = mux.Chunk(fourcc);
    return {data.begin(), data.end()};
}

TEST(WebPTurn, LosslessPicturesTurnExactlyAsShownAndKeepTheirChunks) {
    fixtures::WebPOptions options;
    options.exifOrientation = 6;
    options.chunks = {{"XMP ", Text("<x:xmpmeta/>")}, {"abcd", Text("unknown, kept")}};
    const Bytes original = fixtures::EncodeWebP(fixtures::QuartersWithAlpha(30, 20), options);
    const Rgba stored = Stored(original);
    // Guards the comparisons below against passing on two empty pictures.
    ASSERT_EQ(stored.width, 30);
    for (const Transformation transformation : kAllTransformations) {
        SCOPED_TRACE(static_cast<int>(transformation));
        const auto result = WebPTransform::Transform(original, transformation);
        ASSERT_TRUE(std::holds_alternative<Bytes>(result));
        const Bytes& turned = std::get<Bytes>(result);
        // The file is shown turned by its EXIF orientation, so the requested turn comes on top of
        // 6, and the pixels must take both in one step.
        const int orientation = Orientation::Compose(transformation, 6);
        EXPECT_TRUE(Stored(turned) == Turned(stored, orientation));
        // The pixels now hold the whole turn, so the tag must say 1, upright. Left at 6, a viewer
        // would turn the picture a second time.
        EXPECT_EQ(ExifOrientation::ReadExif(ChunkOf(turned, "EXIF")), 1);
        EXPECT_EQ(ChunkOf(turned, "XMP "), Text("<x:xmpmeta/>"));
        EXPECT_EQ(ChunkOf(turned, "abcd"), Text("unknown, kept"));

        // The inverse leads back to the picture as shown, not as first stored. The orientation has
        // moved into the pixels by now, so the result is 20 by 30 with tag 1, where the original
        // was 30 by 20 with tag 6.
        const auto back = WebPTransform::Transform(turned, Inverse(transformation));
        ASSERT_TRUE(std::holds_alternative<Bytes>(back));
        EXPECT_TRUE(Stored(std::get<Bytes>(back)) == Turned(stored, 6));
    }
}

TEST(WebPTurn, WhatCannotBeTurnedExactlyIsRefusedAndTheFileLeftAsItWas) {
    TempDir dir;
    // Cut in half further down, this gives a file whose header promises more bytes than there are.
    const Bytes lossless = fixtures::EncodeWebP(fixtures::QuartersWithAlpha(64, 64));
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"lossy.webp",
         fixtures::EncodeWebP(fixtures::QuartersWithAlpha(16, 16), {fixtures::WebPKind::Lossy}),
         "A lossy WebP picture cannot be turned without compressing it again, which would lose "
         "detail: the file is left as it is."},
        {"animated.webp",
         fixtures::EncodeAnimatedWebP({fixtures::QuartersWithAlpha(16, 16),
                                       fixtures::Opaque(fixtures::MakePattern(16, 16))}),
         "The WebP file cannot be turned without changing it: it is animated."},
        {"cut.webp",
         Bytes(lossless.begin(), lossless.begin() + static_cast<long>(lossless.size() / 2)),
         "The WebP file is damaged or cut short."},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        fixtures::WriteFile(path, c.bytes);
        RecordingPrompt prompt;
        EXPECT_FALSE(LosslessTransform::ApplyOrReport(path, Transformation::FlipY));
        // Comparing the whole list also checks that there was exactly one message. Its opening
        // says flip because the turn asked for is FlipY; the reason follows after an empty line.
        EXPECT_EQ(prompt.Texts(),
                  std::vector<std::string>{"Could not flip file: " + path + "\n\n" + c.reason});
        EXPECT_EQ(fixtures::ReadFile(path), c.bytes) << c.name;
    }
}

} // namespace
