// An animated WebP plays frame by frame, each for its duration, turned as its EXIF says.
#include "pictures/webp/WebPPlayback.h"
#include "pictures/webp/WebPMuxer.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/ScopedPixelBudget.h"

#include <gtest/gtest.h>

namespace {

// Gives the animation an EXIF chunk with the orientation. EXPECT is used because googletest's
// ASSERT cannot stand in a function that returns a value; a failed assembly gives empty bytes.
std::vector<std::uint8_t> WithExifOrientation(const std::vector<std::uint8_t>& webp,
                                              int orientation) {
    WebPMuxer mux(webp);
    EXPECT_TRUE(mux.SetChunk("EXIF", fixtures::ExifBlock(orientation)));
    return mux.Assemble().value_or(std::vector<std::uint8_t>{});
}

TEST(WebPPlayback, PlaysEveryFrameTurnedByTheExifOrientationAndComesBack) {
    const fixtures::RgbaImage first = fixtures::QuartersWithAlpha(30, 20);
    const fixtures::RgbaImage second = fixtures::Opaque(fixtures::MakePattern(30, 20));
    const auto playback = WebPPlayback::FromBytes(
        WithExifOrientation(fixtures::EncodeAnimatedWebP({first, second}), 6));
    ASSERT_NE(playback, nullptr);
    EXPECT_TRUE(playback->IsAnimated());
    // In WebP a loop count of 0 means that the animation repeats without end.
    EXPECT_EQ(playback->GetPlayCount(), 0);
    EXPECT_EQ(playback->GetWidth(), 20);
    EXPECT_EQ(playback->GetHeight(), 30);
    // The first Advance shows frame 0, so the third goes past the last frame and starts over. That
    // is why the index is 0 again and one restart is counted below.
    for (const auto& frame : {first, second, first}) {
        ASSERT_TRUE(playback->Advance());
        EXPECT_EQ(playback->GetDelayMs(), 100);
        // Transparent parts are shown over black, and the turn applies to the blended screen,
        // making 30 by 20 into 20 by 30.
        EXPECT_TRUE(playback->GetScreen().pixels ==
                    fixtures::Oriented(fixtures::OverBlack(frame), 6).pixels);
    }
    EXPECT_EQ(playback->GetFrameIndex(), 0);
    EXPECT_EQ(playback->GetRestarts(), 1);
}

TEST(WebPPlayback, TwoCanvasesBeyondThePixelBudgetAreRefused) {
    const auto webp = fixtures::EncodeAnimatedWebP(
        {fixtures::QuartersWithAlpha(30, 20), fixtures::QuartersWithAlpha(30, 20)});
    // 1199 pixels: one canvas of 600 fits, two do not. The refusal therefore shows that playback
    // counts two canvases.
    ScopedPixelBudget budget(2 * 30 * 20 - 1);
    EXPECT_EQ(WebPPlayback::FromBytes(webp), nullptr);
}

} // namespace
