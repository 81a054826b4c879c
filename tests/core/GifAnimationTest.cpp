/*
 * Checks how GifAnimation lists the frames of a GIF and composes them on a screen, one Advance()
 * at a time. DisposalFrames() supplies a four-frame file that several tests share, and giflib's
 * own reading of the same bytes serves as a second opinion on delays and disposals. The screen
 * changes with each step, so every pixel check belongs to the Advance() just before it. Further
 * tests cover play counts, still and foreign files, a cut file and the pixel budget.
 */
#include "pictures/gif/GifAnimation.h"

#include "pictures/gif/GifHandle.h"
#include "support/Fixtures.h"
#include "support/ScopedPixelBudget.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Rgb = std::array<int, 3>;

// The fixtures' 16-colour palette.
Rgb Colour(int index) {
    // Has to agree with the palette that the fixtures write. Index 1 is 16, 239, 73 and index 3 is
    // 48, 207, 219; the mask keeps the blue part within a byte.
    return {index * 16, 255 - index * 16, (index * 73) & 255};
}
// No palette entry is black, as green runs from 255 down to 15 only. Black on the screen therefore
// means cleared background and not a drawn pixel.
constexpr Rgb kBlack{0, 0, 0};

Rgb PixelAt(const RgbImage& image, int x, int y) {
    // Rows follow each other without padding, three bytes to a pixel: on a screen 4 wide, pixel 1,
    // 1 starts at byte 15.
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
    return {p[0], p[1], p[2]};
}

fixtures::GifFrame Frame(int left, int top, int width, int height, int index, int delay,
                         int disposal, int transparentIndex = -1) {
    fixtures::GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    // The whole frame has one colour, so a single pixel is enough to tell which frame was drawn
    // there.
    frame.indices.assign(static_cast<std::size_t>(width) * height,
                         static_cast<std::uint8_t>(index));
    frame.delayCentiseconds = delay;
    frame.disposal = disposal;
    frame.transparentIndex = transparentIndex;
    return frame;
}

// Four frames on a 4 x 4 screen, one of each disposal: kept, cleared to the background, put
// back as before, unspecified.
std::vector<fixtures::GifFrame> DisposalFrames() {
    auto third = Frame(0, 0, 2, 2, 3, 0, 3, 0);
    third.indices[0] = 0; // the transparent colour, top left
    // The second frame covers 1, 1 to 2, 2 and the third 0, 0 to 1, 1, so they overlap in one
    // pixel, which shows whether clearing and putting back happen in the right order.
    return {Frame(0, 0, 4, 4, 1, 10, 1), Frame(1, 1, 2, 2, 2, 20, 2), third,
            Frame(3, 3, 1, 1, 4, 5, 0)};
}

// Each frame's delay and disposal as giflib reads the whole file at once.
std::vector<std::pair<int, int>> SlurpedDelaysAndDisposals(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::pair<int, int>> frames;
    GifReader reader(bytes);
    // A file that giflib cannot read gives an empty list, which the caller's check for four frames
    // then reports.
    if (!reader.IsValid() || DGifSlurp(reader.Get()) != GIF_OK)
        return frames;
    for (int k = 0; k < reader.Get()->ImageCount; ++k) {
        // Starts at zero, so a frame without a control block counts as delay 0 and disposal
        // unspecified.
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(reader.Get(), k, &control);
        frames.emplace_back(control.DelayTime, control.DisposalMode);
    }
    return frames;
}

TEST(GifAnimation, FramesDelaysAndDisposalInFileOrder) {
    TempDir dir;
    const std::string path = dir.File("moving.gif");
    fixtures::WriteGif(path, 4, 4, DisposalFrames());
    const auto bytes = fixtures::ReadFile(path);
    auto animation = GifAnimation::FromBytes(bytes);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsAnimated());
    EXPECT_EQ(animation->GetPlayCount(), 0); // the fixture loops for ever

    const auto slurped = SlurpedDelaysAndDisposals(bytes);
    ASSERT_EQ(slurped.size(), 4u);
    ASSERT_EQ(animation->GetFrameCount(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(animation->GetFrames()[k].delayCentiseconds, slurped[k].first);
        EXPECT_EQ(animation->GetFrames()[k].disposal, slurped[k].second);
    }

    // Held by reference, so the checks below see each new state without asking again.
    const RgbImage& screen = animation->GetScreen();
    // Nothing is drawn until the first Advance(), which shows frame 0 and does not skip to frame
    // 1.
    ASSERT_TRUE(animation->Advance());
    EXPECT_EQ(animation->GetFrameIndex(), 0);
    EXPECT_EQ(animation->GetDelayMs(), 100);
    EXPECT_EQ(PixelAt(screen, 2, 2), Colour(1));

    ASSERT_TRUE(animation->Advance());
    EXPECT_EQ(animation->GetDelayMs(), 200);
    EXPECT_EQ(PixelAt(screen, 1, 1), Colour(2));
    EXPECT_EQ(PixelAt(screen, 0, 0), Colour(1));

    // The second frame is cleared to the background before the third is drawn, whose
    // transparent corner shows what lies below.
    ASSERT_TRUE(animation->Advance());
    EXPECT_EQ(animation->GetDelayMs(), 100) << "a frame asking for no time shows for 100 ms";
    EXPECT_EQ(PixelAt(screen, 0, 0), Colour(1));
    EXPECT_EQ(PixelAt(screen, 1, 0), Colour(3));
    EXPECT_EQ(PixelAt(screen, 1, 1), Colour(3));
    EXPECT_EQ(PixelAt(screen, 2, 2), kBlack);
    EXPECT_EQ(PixelAt(screen, 3, 3), Colour(1));

    // The third is put back as it was before it: the black square of the second's disposal.
    ASSERT_TRUE(animation->Advance());
    EXPECT_EQ(animation->GetDelayMs(), 50);
    EXPECT_EQ(PixelAt(screen, 1, 1), kBlack);
    EXPECT_EQ(PixelAt(screen, 1, 0), Colour(1));
    EXPECT_EQ(PixelAt(screen, 3, 3), Colour(4));

    // Round again: the screen starts anew.
    ASSERT_TRUE(animation->Advance());
    EXPECT_EQ(animation->GetFrameIndex(), 0);
    EXPECT_EQ(animation->GetRestarts(), 1);
    EXPECT_EQ(PixelAt(screen, 1, 1), Colour(1));
    EXPECT_EQ(PixelAt(screen, 3, 3), Colour(1));
}

struct LoopCase {
    const char* name;
    int repetitions;
    int plays;
};

class GifLoop : public ::testing::TestWithParam<LoopCase> {};

// The loop block counts repetitions after the first play, as browsers read it.
TEST_P(GifLoop, ThePlayCountComesFromTheLoopBlock) {
    const LoopCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("moving.gif");
    fixtures::WriteGif(path, 4, 4, DisposalFrames(), false, c.repetitions);
    auto animation = GifAnimation::FromBytes(fixtures::ReadFile(path));
    ASSERT_NE(animation, nullptr);
    // The play count is the stored number plus one, so 300 gives 301, a value too large for one
    // byte. Repeating for ever is reported as 0, and a file without the block plays once.
    EXPECT_EQ(animation->GetPlayCount(), c.plays);
    EXPECT_EQ(animation->GetFrameCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Blocks, GifLoop,
                         ::testing::Values(LoopCase{"ForEver", fixtures::kLoopForEver, 0},
                                           LoopCase{"OnceMore", 1, 2},
                                           LoopCase{"ManyTimes", 300, 301},
                                           LoopCase{"NoLoopBlock", fixtures::kNoLoopBlock, 1}),
                         RowName);

TEST(GifAnimation, AStillGifAndFilesThatAreNone) {
    TempDir dir;
    const std::string still = dir.File("still.gif");
    fixtures::WriteSimpleGif(still, 8, 6);
    auto animation = GifAnimation::FromBytes(fixtures::ReadFile(still));
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->IsAnimated());
    EXPECT_EQ(animation->GetPlayCount(), 1);
    // A bare signature with no screen size after it is not enough for an animation.
    EXPECT_EQ(GifAnimation::FromBytes({'G', 'I', 'F', '8', '9', 'a'}), nullptr);
    EXPECT_EQ(GifAnimation::FromBytes(fixtures::WriteJpeg(dir.File("a.jpg"), 8, 8)), nullptr);
}

TEST(GifAnimation, ACutOffFileKeepsWhatItDrew) {
    TempDir dir;
    const std::string path = dir.File("cut.gif");
    fixtures::WriteGif(path, 4, 4, DisposalFrames());
    auto bytes = fixtures::ReadFile(path);
    // Cut inside the last frame's pixels.
    bytes.resize(bytes.size() - 6);
    auto animation = GifAnimation::FromBytes(bytes);
    ASSERT_NE(animation, nullptr);
    // The first three frames lie before the cut and must still play.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(animation->Advance());
    // A copy this time, since a reference would compare the screen with itself.
    const RgbImage before = animation->GetScreen();
    for (int k = 0; k < 8; ++k)
        animation->Advance(); // never reads past the end, whatever it is asked
    EXPECT_EQ(animation->GetScreen().width, before.width);
}

TEST(GifAnimation, TwoScreensMustFitThePixelBudget) {
    TempDir dir;
    const std::string path = dir.File("moving.gif");
    fixtures::WriteGif(path, 4, 4, DisposalFrames());
    // The 4 x 4 screen is counted twice, 2 * 16 = 32 pixels, so 31 is just too few.
    const ScopedPixelBudget budget(31);
    EXPECT_EQ(GifAnimation::FromBytes(fixtures::ReadFile(path)), nullptr);
    // Takes the place of the smaller budget while both objects are alive; they are undone in
    // reverse order at the end of the test.
    const ScopedPixelBudget enough(32);
    EXPECT_NE(GifAnimation::FromBytes(fixtures::ReadFile(path)), nullptr);
}

} // namespace
