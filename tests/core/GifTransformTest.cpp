/*
 * Checks that turning a GIF moves its pixels and leaves the rest of the file as it was, or refuses
 * with a reason. The tests build GIFs in memory or in a temporary directory, pass them to
 * GifTransform::Transform and read both versions back with giflib. Decode gives the frames as
 * stored, with raw colour numbers, while Coalesce gives what a viewer would show after clipping,
 * transparency and disposal. Turn computes the expected screen independently, pixel by pixel, so
 * the transform is not measured against its own arithmetic. The last test runs the turn in a child
 * process under a memory limit.
 */
#include "pictures/gif/GifTransform.h"
#include "framework/Prompt.h"
#include "pictures/gif/GifHandle.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr auto& kAll = kAllTransformations;

// What a test needs of a decoded GIF, frame by frame.
struct Frame {
    int left, top, width, height;
    std::vector<std::uint8_t> indices;
    int delay;
    int transparent;
    int disposal;
    bool interlaced;
    // Compares all members, so a test that compares whole frames covers placement, colour numbers,
    // timing and flags together. Decode fills the struct by position, so the order of the members
    // matters.
    bool operator==(const Frame&) const = default;
};
struct Decoded {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<Frame> frames;
    std::vector<std::vector<std::uint8_t>> extensionBytes; // every extension block, in order
};

// Reads a whole file into plain values that outlive the reader. An unreadable file fails the test
// but does not stop it: the caller gets an empty result, so tests check the frame count before
// they index frames.
Decoded Decode(const std::vector<std::uint8_t>& bytes) {
    Decoded decoded;
    GifReader reader(bytes);
    EXPECT_TRUE(reader.IsValid());
    // DGifSlurp puts the rows of an interlaced image into display order, so the indices compare
    // directly whether or not the file is interlaced.
    if (!reader.IsValid() || DGifSlurp(reader.Get()) != GIF_OK) {
        ADD_FAILURE() << "not a readable GIF";
        return decoded;
    }
    GifFileType* gif = reader.Get();
    decoded.screenWidth = gif->SWidth;
    decoded.screenHeight = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        GraphicsControlBlock gcb{};
        // The result is not checked, because a frame without a graphics control extension is no
        // error here.
        DGifSavedExtensionToGCB(gif, i, &gcb);
        decoded.frames.push_back(
            {desc.Left, desc.Top, desc.Width, desc.Height,
             std::vector<std::uint8_t>(image.RasterBits,
                                       image.RasterBits + desc.Width * desc.Height),
             gcb.DelayTime, gcb.TransparentColor, gcb.DisposalMode, desc.Interlace});
        // giflib hangs on a SavedImage the blocks that come before that image. Blocks after the
        // last frame go to the file's own list, which LocalPaletteAndTrailingCommentAreKept looks
        // at. The control extensions are among the blocks collected here, so their raw bytes are
        // compared too.
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            decoded.extensionBytes.emplace_back(block.Bytes, block.Bytes + block.ByteCount);
        }
    }
    return decoded;
}

std::vector<std::uint8_t> Transformed(const std::vector<std::uint8_t>& gif,
                                      Transformation transformation) {
    auto result = GifTransform::Transform(gif, transformation);
    // A refusal is recorded as a failure and an empty file returned, so a later Decode of that
    // result fails as well. Tests that expect a refusal call Transform directly instead.
    if (auto* failure = std::get_if<TransformFailure>(&result)) {
        ADD_FAILURE() << failure->text;
        return {};
    }
    return std::get<std::vector<std::uint8_t>>(result);
}

// The screen with only this frame painted, 255 elsewhere.
std::vector<int> Paint(const Decoded& gif, const Frame& frame) {
    // 255 cannot be mistaken for a painted pixel, as MakeFrame yields colour numbers from 0 to 15.
    // There is no clipping: the frame must lie wholly on the screen, or the writes below run past
    // the vector. Pictures with frames past the edge go through Coalesce.
    std::vector<int> screen(static_cast<std::size_t>(gif.screenWidth) * gif.screenHeight, 255);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            screen[static_cast<std::size_t>(frame.top + y) * gif.screenWidth + frame.left + x] =
                frame.indices[static_cast<std::size_t>(y) * frame.width + x];
    return screen;
}

// The painted screen turned as a user expects, written out pixel by pixel.
template <typename Pixel>
std::vector<Pixel> Turn(const std::vector<Pixel>& screen, int width, int height,
                        Transformation transformation) {
    // The pixel count stays the same, but after a quarter turn a row of the result is height
    // pixels long, which is why those two cases multiply by height and not by width.
    std::vector<Pixel> out(screen.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel value = screen[static_cast<std::size_t>(y) * width + x];
            switch (transformation) {
            case Transformation::Rotate90: // the left column becomes the top row
                // On a 30 x 20 screen the bottom left pixel (0, 19) goes to row 0, column 20 - 1 -
                // 19 = 0, and the top left one (0, 0) to row 0, column 19.
                out[static_cast<std::size_t>(x) * height + (height - 1 - y)] = value;
                break;
            case Transformation::Rotate180:
                out[static_cast<std::size_t>(height - 1 - y) * width + (width - 1 - x)] = value;
                break;
            case Transformation::Rotate270: // the top row becomes the left column
                // On a 30 x 20 screen the top right pixel (29, 0) goes to row 30 - 1 - 29 = 0,
                // column 0, and the top left one to row 29, column 0.
                out[static_cast<std::size_t>(width - 1 - x) * height + y] = value;
                break;
            case Transformation::FlipX:
                out[static_cast<std::size_t>(y) * width + (width - 1 - x)] = value;
                break;
            case Transformation::FlipY:
                out[static_cast<std::size_t>(height - 1 - y) * width + x] = value;
                break;
            }
        }
    }
    return out;
}

// Fills a frame with a pattern of colour numbers from 0 to 15 that depends on the position and the
// seed. The row number is added so that rows differ even where the width is a multiple of 16. With
// width 30 and seed 1, the first row starts 3, 10 and the second starts with (210 + 3 + 1) % 16 =
// 6. A transparent value of -1 is giflib's NO_TRANSPARENT_COLOR.
fixtures::GifFrame MakeFrame(int left, int top, int width, int height, int delay, int transparent,
                             unsigned seed) {
    fixtures::GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.delayCentiseconds = delay;
    frame.transparentIndex = transparent;
    for (int i = 0; i < width * height; ++i)
        frame.indices.push_back(static_cast<std::uint8_t>((i * 7 + seed * 3 + i / width) % 16));
    return frame;
}

// The first frame fills the 30 x 20 screen; the second is small and off centre, so a wrong offset
// shows. Delays and transparent indices differ between the two, which exposes values swapped
// between frames, and the second uses index 0, a valid transparent colour that must not be read as
// none.
std::vector<std::uint8_t> TwoFrameAnimation(const TempDir& dir, bool interlaced) {
    const std::string path = dir.File(interlaced ? "interlaced.gif" : "animation.gif");
    fixtures::WriteGif(path, 30, 20,
                       {MakeFrame(0, 0, 30, 20, 12, 3, 1), MakeFrame(4, 2, 11, 13, 47, 0, 2)},
                       interlaced);
    return fixtures::ReadFile(path);
}

TEST(GifTransform, EveryFrameTurnsWithTheScreen) {
    TempDir dir;
    for (const bool interlaced : {false, true}) {
        const auto original = TwoFrameAnimation(dir, interlaced);
        const Decoded before = Decode(original);
        ASSERT_EQ(before.frames.size(), 2u);
        for (const Transformation transformation : kAll) {
            const auto out = Transformed(original, transformation);
            // Guards the read of the six signature bytes below.
            ASSERT_GE(out.size(), 6u);
            // The file must stay a GIF89a, since that version defines the control extensions that
            // carry delay, transparency and disposal.
            EXPECT_EQ(std::string(out.begin(), out.begin() + 6), "GIF89a");
            const Decoded after = Decode(out);
            const bool quarter = transformation == Transformation::Rotate90 ||
                                 transformation == Transformation::Rotate270;
            EXPECT_EQ(after.screenWidth, quarter ? before.screenHeight : before.screenWidth);
            EXPECT_EQ(after.screenHeight, quarter ? before.screenWidth : before.screenHeight);
            ASSERT_EQ(after.frames.size(), 2u);
            for (std::size_t i = 0; i < 2; ++i) {
                const Frame& was = before.frames[i];
                const Frame& is = after.frames[i];
                // Painting on the screen checks place and pixels at once. Under Rotate90 the 11 x
                // 13 frame at (4, 2) must become 13 x 11 at left 20 - 2 - 13 = 5, top 4.
                EXPECT_EQ(Paint(after, is), Turn(Paint(before, was), before.screenWidth,
                                                 before.screenHeight, transformation))
                    << "frame " << i << " transformation " << static_cast<int>(transformation)
                    << " interlaced " << interlaced;
                EXPECT_EQ(is.delay, was.delay);
                EXPECT_EQ(is.transparent, was.transparent);
                EXPECT_EQ(is.disposal, was.disposal);
                EXPECT_EQ(is.interlaced, interlaced);
            }
            // The loop count (NETSCAPE2.0) and every other extension block, byte for byte.
            EXPECT_EQ(after.extensionBytes, before.extensionBytes);
        }
    }
}

// A long turn says how far it has come, once a frame, and then that it is done; a quick one says
// nothing (the bound is 0 here, so that every turn counts as long).
TEST(GifTransform, ALongTurnSaysHowFarItHasComeFrameByFrame) {
    TempDir dir;
    const auto original = TwoFrameAnimation(dir, false);
    std::vector<std::string> told;
    // The sink outlives this call and holds a reference to told, so it is replaced below before
    // told goes out of scope, and before the ASSERT that could leave the test early.
    SetProgressSink([&told](const std::string& text) { told.push_back(text); });
    // Without a fourth argument the default bound applies, which a turn this small is expected to
    // stay under.
    const TransformResult quick =
        GifTransform::Transform(original, Transformation::Rotate90, "animation.gif");
    EXPECT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(quick));
    EXPECT_TRUE(told.empty());
    const TransformResult slow = GifTransform::Transform(
        original, Transformation::Rotate90, "animation.gif", std::chrono::milliseconds(0));
    SetProgressSink({});
    EXPECT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(slow));
    // Two frames give two percentages, and the empty text that ends the report makes three.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_TRUE(told[0].starts_with("Turning animation.gif: ")) << told[0];
    EXPECT_TRUE(told[0].ends_with(" %")) << told[0];
    // The prefix "Turning animation.gif: " is 23 characters long, so substr(23) starts at the
    // number, and stoi stops at the blank before the percent sign. A change of the file name or
    // wording moves that offset.
    EXPECT_LT(std::stoi(told[0].substr(23)), std::stoi(told[1].substr(23)));
    EXPECT_EQ(told[2], "") << "and that it is done";
}

TEST(GifTransform, TurnAndInverseGiveEveryFrameBack) {
    TempDir dir;
    const auto original = TwoFrameAnimation(dir, false);
    const Decoded before = Decode(original);
    for (const Transformation transformation : kAll) {
        const Decoded back =
            Decode(Transformed(Transformed(original, transformation), Inverse(transformation)));
        EXPECT_EQ(back.screenWidth, before.screenWidth);
        EXPECT_EQ(back.screenHeight, before.screenHeight);
        // Equality of whole frames: placement, colour numbers, delay, transparency, disposal and
        // interlacing all have to survive both turns.
        EXPECT_EQ(back.frames, before.frames) << static_cast<int>(transformation);
        EXPECT_EQ(back.extensionBytes, before.extensionBytes);
    }
}

TEST(GifTransform, LocalPaletteAndTrailingCommentAreKept) {
    // One 5 x 3 frame with a palette of its own at (1, 1) of an 8 x 6 screen; a comment last.
    std::vector<std::uint8_t> bytes;
    {
        // giflib writes the trailer when the file is closed, and nothing here closes it
        // explicitly, so the writer's scope has to end before bytes is used.
        GifWriter writer(bytes);
        ASSERT_TRUE(writer.IsValid());
        GifFileType* gif = writer.Get();
        // Must come before EGifPutScreenDesc, which writes the signature with the version in it.
        EGifSetGifVersion(gif, true);
        // The two tables differ in size and colours, so a result that used the global one for the
        // frame would fail. GifMakeMapObject accepts only powers of two as counts.
        GifColorType global[2] = {{0, 0, 0}, {255, 255, 255}};
        GifColorType local[4] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
        ColorMapObject* globalMap = GifMakeMapObject(2, global);
        ColorMapObject* localMap = GifMakeMapObject(4, local);
        ASSERT_EQ(EGifPutScreenDesc(gif, 8, 6, 8, 0, globalMap), GIF_OK);
        ASSERT_EQ(EGifPutImageDesc(gif, 1, 1, 5, 3, false, localMap), GIF_OK);
        for (int y = 0; y < 3; ++y) {
            GifPixelType row[5];
            for (int x = 0; x < 5; ++x)
                row[x] = static_cast<GifPixelType>((y * 5 + x) % 4);
            ASSERT_EQ(EGifPutLine(gif, row, 5), GIF_OK);
        }
        // Written after the last image row, so on reading it belongs to the file and not to the
        // frame.
        ASSERT_EQ(EGifPutComment(gif, "made by a test"), GIF_OK);
        // giflib made its own copies of both maps when they were put, so these are still the
        // test's to free.
        GifFreeMapObject(globalMap);
        GifFreeMapObject(localMap);
    }
    const auto out = Transformed(bytes, Transformation::Rotate90);
    GifReader reader(out);
    ASSERT_TRUE(reader.IsValid());
    ASSERT_EQ(DGifSlurp(reader.Get()), GIF_OK);
    GifFileType* gif = reader.Get();
    ASSERT_EQ(gif->ImageCount, 1);
    const ColorMapObject* map = gif->SavedImages[0].ImageDesc.ColorMap;
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->ColorCount, 4);
    // The last entry is checked, as a table cut short or padded would go wrong there first.
    EXPECT_EQ(map->Colors[3].Red, 10);
    EXPECT_EQ(map->Colors[3].Blue, 12);
    ASSERT_EQ(gif->ExtensionBlockCount, 1);
    EXPECT_EQ(gif->ExtensionBlocks[0].Function, COMMENT_EXT_FUNC_CODE);
    // The block's bytes carry a length and no terminating zero, so the string is built from
    // ByteCount.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(gif->ExtensionBlocks[0].Bytes),
                          static_cast<std::size_t>(gif->ExtensionBlocks[0].ByteCount)),
              "made by a test");
    // The 5 x 3 frame at (1, 1) of the 8 x 6 screen lies 3 x 5 at (2, 1) of the 6 x 8 one.
    EXPECT_EQ(gif->SWidth, 6);
    EXPECT_EQ(gif->SHeight, 8);
    const GifImageDesc& desc = gif->SavedImages[0].ImageDesc;
    // The new left is the old screen height less the frame's bottom edge, 6 - (1 + 3) = 2, and the
    // new top is the old left, 1.
    EXPECT_EQ(desc.Left, 2);
    EXPECT_EQ(desc.Top, 1);
    EXPECT_EQ(desc.Width, 3);
    EXPECT_EQ(desc.Height, 5);
}

TEST(GifTransform, TruncatedFileIsRefused) {
    TempDir dir;
    const auto original = TwoFrameAnimation(dir, false);
    const std::vector<std::uint8_t> cut(original.begin(),
                                        original.begin() + static_cast<long>(original.size() / 2));
    // The first file breaks off after an intact start; the second is a bare signature that ends
    // before the screen descriptor. The wording of the failure is left open, but it must not be
    // empty.
    for (const auto& bytes : {cut, std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}}) {
        auto result = GifTransform::Transform(bytes, Transformation::Rotate90);
        ASSERT_TRUE(std::holds_alternative<TransformFailure>(result));
        EXPECT_FALSE(std::get<TransformFailure>(result).text.empty());
    }
}

bool IsQuarterTurn(Transformation transformation) {
    return transformation == Transformation::Rotate90 ||
           transformation == Transformation::Rotate270;
}

// What a decoder that clips frames to the logical screen shows after each frame, one value per
// screen pixel: 0 where nothing is shown, else the colour, or for a colour number that no table
// names, the number itself. Transparency and disposal are applied.
struct Shown {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint32_t>> frames;
};

// The top byte keeps the three kinds of value apart: 0 for nothing shown, 0xFF for a real colour,
// 0xFE for a number without one. Black is thus 0xFF000000 and not the 0 of an empty pixel, and
// index 3 without a table is 0xFE000003.
std::uint32_t ColourOf(const ColorMapObject* map, int index) {
    if (!map || index >= map->ColorCount)
        return 0xFE000000u | static_cast<std::uint32_t>(index);
    const GifColorType& colour = map->Colors[index];
    return 0xFF000000u |
           static_cast<std::uint32_t>(colour.Red << 16 | colour.Green << 8 | colour.Blue);
}

Shown Coalesce(const std::vector<std::uint8_t>& bytes) {
    Shown shown;
    GifReader reader(bytes);
    if (!reader.IsValid() || DGifSlurp(reader.Get()) != GIF_OK) {
        ADD_FAILURE() << "not a readable GIF";
        return shown;
    }
    const GifFileType* gif = reader.Get();
    shown.width = gif->SWidth;
    shown.height = gif->SHeight;
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(shown.width) * shown.height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        GraphicsControlBlock gcb{};
        // Marks the frame as having no transparent colour; the 0 of an empty block would name
        // colour 0.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(const_cast<GifFileType*>(gif), i, &gcb);
        // A frame's own table takes the place of the global one. Both may be missing, which
        // ColourOf handles.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // Kept from before this frame is painted, for a frame whose disposal restores the previous
        // picture.
        const auto before = screen;
        // Clips to the screen. A frame that starts beyond it gives an empty loop: at left 35 on a
        // screen 31 wide, right is 31 and x never runs.
        const int right = std::min(desc.Left + desc.Width, shown.width);
        const int bottom = std::min(desc.Top + desc.Height, shown.height);
        for (int y = desc.Top; y < bottom; ++y) {
            for (int x = desc.Left; x < right; ++x) {
                // The row step is the frame's full stored width, not the clipped one, because the
                // raster also holds the pixels off the screen.
                const int index =
                    image.RasterBits[static_cast<std::size_t>(y - desc.Top) * desc.Width + x -
                                     desc.Left];
                if (index != gcb.TransparentColor)
                    screen[static_cast<std::size_t>(y) * shown.width + x] = ColourOf(map, index);
            }
        }
        // Taken before disposal, which acts only once the frame has been shown and so affects the
        // next one.
        shown.frames.push_back(screen);
        // The area becomes empty, not the background colour, and just the part on the screen is
        // cleared.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = desc.Top; y < bottom; ++y)
                for (int x = desc.Left; x < right; ++x)
                    screen[static_cast<std::size_t>(y) * shown.width + x] = 0;
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            screen = before;
        }
    }
    return shown;
}

// Takes a copy and returns it, so that a frame can be given a disposal inside an initializer list.
// In the rows below, 2 is DISPOSE_BACKGROUND and 3 is DISPOSE_PREVIOUS.
fixtures::GifFrame Disposed(fixtures::GifFrame frame, int disposal) {
    frame.disposal = disposal;
    return frame;
}

struct OutsideCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    std::vector<fixtures::GifFrame> frames;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OutsideCase.
void PrintTo(const OutsideCase& c, std::ostream* os) {
    *os << c.name;
}

class FramesOutsideTheScreen : public testing::TestWithParam<OutsideCase> {};

// Each frame is shown turned as the screen is, the screen keeps its size, and the inverse turn
// shows every frame as it was, whatever part of a frame lay outside the screen.
TEST_P(FramesOutsideTheScreen, TurnAsTheClippedScreenTurns) {
    const OutsideCase& c = GetParam();
    TempDir dir;
    fixtures::WriteGif(dir.File("a.gif"), c.screenWidth, c.screenHeight, c.frames);
    const auto original = fixtures::ReadFile(dir.File("a.gif"));
    const Shown before = Coalesce(original);
    // The frames as stored, needed for delay, disposal and transparency, which the coalesced
    // pictures no longer name.
    const Decoded stored = Decode(original);
    ASSERT_EQ(before.frames.size(), c.frames.size());
    for (const Transformation transformation : kAll) {
        SCOPED_TRACE(static_cast<int>(transformation));
        const auto turned = Transformed(original, transformation);
        const Shown after = Coalesce(turned);
        const bool quarter = IsQuarterTurn(transformation);
        EXPECT_EQ(after.width, quarter ? c.screenHeight : c.screenWidth);
        EXPECT_EQ(after.height, quarter ? c.screenWidth : c.screenHeight);
        ASSERT_EQ(after.frames.size(), before.frames.size());
        for (std::size_t i = 0; i < before.frames.size(); ++i)
            EXPECT_TRUE(after.frames[i] ==
                        Turn(before.frames[i], c.screenWidth, c.screenHeight, transformation))
                << "frame " << i;
        // Frames lie on the turned screen, but for one pixel standing for a frame wholly off it.
        const Decoded turnedFrames = Decode(turned);
        // Position and size are checked apart from the picture, because Coalesce clips and would
        // hide a frame that still reached past the edge.
        for (std::size_t i = 0; i < turnedFrames.frames.size(); ++i) {
            const Frame& frame = turnedFrames.frames[i];
            const bool inside =
                frame.left + frame.width <= after.width && frame.top + frame.height <= after.height;
            // A frame wholly off the screen has no pixel to show but still takes up time and a
            // place in the animation, so it must remain as a frame.
            const bool outside = frame.width == 1 && frame.height == 1 &&
                                 (frame.left >= after.width || frame.top >= after.height);
            EXPECT_TRUE(inside || outside) << "frame " << i;
            EXPECT_EQ(frame.delay, stored.frames[i].delay);
            EXPECT_EQ(frame.disposal, stored.frames[i].disposal);
            EXPECT_EQ(frame.transparent, stored.frames[i].transparent);
        }
        // What is shown is compared, not the stored frames: a 30 x 20 frame at (20, 10) of a 31 x
        // 19 screen has only 11 x 9 pixels on it, and the rest need not come back.
        const Shown back = Coalesce(Transformed(turned, Inverse(transformation)));
        EXPECT_EQ(back.width, before.width);
        EXPECT_EQ(back.height, before.height);
        EXPECT_TRUE(back.frames == before.frames);
    }
}

// The rows cover frames that cross an edge, that lie wholly off to the right or below, and screens
// as large as GIF's 16-bit fields allow. Turning the 55 x 55 frame on the 49 x 31 screen by
// Rotate90 without clipping would put its left at 31 - 55 = -24, which the file cannot store.
INSTANTIATE_TEST_SUITE_P(
    GifTransform, FramesOutsideTheScreen,
    testing::Values(
        // An encoder that wrote a screen smaller than its one frame.
        OutsideCase{"FrameLargerThanTheScreen", 49, 31, {MakeFrame(0, 0, 55, 55, 10, -1, 1)}},
        OutsideCase{
            "FramesPastTheEdgesAndWhollyOutside",
            31,
            19,
            {MakeFrame(0, 0, 31, 19, 10, -1, 1), Disposed(MakeFrame(20, 10, 30, 20, 20, 0, 2), 2),
             MakeFrame(35, 3, 6, 6, 30, -1, 3), MakeFrame(5, 25, 4, 4, 40, -1, 4),
             Disposed(MakeFrame(25, 15, 10, 10, 50, 5, 5), 3), MakeFrame(2, 2, 5, 5, 60, -1, 6)}},
        // Mapped naively, these frames would lie at negative positions or past 65535.
        OutsideCase{"WideScreenAtTheSixteenBitLimit",
                    65535,
                    2,
                    {MakeFrame(0, 0, 65535, 2, 10, -1, 1), MakeFrame(65530, 0, 40, 2, 20, -1, 2),
                     MakeFrame(65535, 1, 1, 1, 30, -1, 3)}},
        OutsideCase{"TallScreenAtTheSixteenBitLimit",
                    2,
                    65535,
                    {MakeFrame(0, 65000, 2, 535, 10, -1, 1),
                     MakeFrame(1, 65534, 3, 65535, 20, 4, 2),
                     MakeFrame(0, 65535, 2, 2, 30, -1, 3)}}),
    RowName);

TEST(GifTransform, FileWithoutColourTablesKeepsNone) {
    TempDir dir;
    fixtures::WriteGif(dir.File("a.gif"), 30, 20,
                       {MakeFrame(0, 0, 30, 20, 12, -1, 1), MakeFrame(4, 2, 11, 13, 47, 0, 2)});
    // With the table gone no colour number has a colour, so the coalesced pictures compare the
    // numbers themselves.
    const auto original = fixtures::CutGlobalColourTable(fixtures::ReadFile(dir.File("a.gif")), 0);
    const Shown before = Coalesce(original);
    for (const Transformation transformation : kAll) {
        SCOPED_TRACE(static_cast<int>(transformation));
        const auto turned = Transformed(original, transformation);
        ASSERT_GT(turned.size(), 10u);
        // The screen's flags, with the size of the table it does not have, stay as they were.
        EXPECT_EQ(turned[10], original[10]);
        GifReader reader(turned);
        ASSERT_TRUE(reader.IsValid());
        ASSERT_EQ(DGifSlurp(reader.Get()), GIF_OK);
        EXPECT_EQ(reader.Get()->SColorMap, nullptr);
        for (int i = 0; i < reader.Get()->ImageCount; ++i)
            EXPECT_EQ(reader.Get()->SavedImages[i].ImageDesc.ColorMap, nullptr);
        const Shown after = Coalesce(turned);
        ASSERT_EQ(after.frames.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(after.frames[i], Turn(before.frames[i], 30, 20, transformation));
        // Both frames lie inside the screen, so nothing is clipped and the stored frames must come
        // back exactly.
        EXPECT_EQ(Decode(Transformed(turned, Inverse(transformation))).frames,
                  Decode(original).frames);
    }
}

TEST(GifTransform, ColourNumbersTheTableCannotHoldAreRefused) {
    TempDir dir;
    fixtures::WriteGif(dir.File("a.gif"), 30, 20, {MakeFrame(0, 0, 30, 20, 12, -1, 1)});
    // The frame keeps numbers up to 15; a table of 4 colours is written with 2 bits a number.
    const auto original = fixtures::CutGlobalColourTable(fixtures::ReadFile(dir.File("a.gif")), 4);
    for (const Transformation transformation : kAll) {
        // Numbers 4 to 15 do not fit in 2 bits. They can still be read from the original because
        // GIF image data states its own code size, apart from the table's. Mirrors are refused as
        // rotations are.
        auto result = GifTransform::Transform(original, transformation);
        ASSERT_TRUE(std::holds_alternative<TransformFailure>(result));
        EXPECT_EQ(std::get<TransformFailure>(result).text,
                  "The GIF file cannot be turned without changing it: a frame uses colour numbers "
                  "that its colour table cannot hold.");
    }
}

// A GIF of frames in horizontal bands, written quickly: one frame is encoded and its bytes (its
// control extension, descriptor and data) repeated. This and AddressSpaceInUse serve only the
// memory test, which AddressSanitizer's build skips.
[[maybe_unused]] std::vector<std::uint8_t> BandedAnimation(const TempDir& dir, int width,
                                                           int height, int count) {
    fixtures::GifFrame frame;
    frame.width = width;
    frame.height = height;
    // Bands 50 rows high, numbered 0 to 15 and then again from 0; 1000 rows make 20 bands.
    for (int y = 0; y < height; ++y)
        frame.indices.insert(frame.indices.end(), static_cast<std::size_t>(width),
                             static_cast<std::uint8_t>(y / 50 % 16));
    fixtures::WriteGif(dir.File("banded.gif"), width, height, {frame});
    const auto single = fixtures::ReadFile(dir.File("banded.gif"));
    // 13 is the signature (6) and the screen descriptor (7); 48 is 16 colours of 3 bytes. Whatever
    // follows the table up to the trailer is repeated with the frame.
    const auto frameStart = single.begin() + 13 + 48; // after the screen and its 16 colours
    std::vector<std::uint8_t> animation(single.begin(), frameStart);
    // The last byte, the trailer, is left out of each copy, as a decoder stops there; one is added
    // after the loop.
    for (int i = 0; i < count; ++i)
        animation.insert(animation.end(), frameStart, single.end() - 1);
    animation.push_back(';');
    return animation;
}

// Reads the process's virtual size from Linux's procfs. The line gives the label, blanks and a
// number in kB: substr(7) drops the label, stoull skips the blanks and stops at the unit, and 1024
// turns it into bytes. The result is 0 when there is no such line.
[[maybe_unused]] std::size_t AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

TEST(GifTransform, TurnHoldsOneDecodedFrameAndSaysWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit";
#else
    TempDir dir;
    // 20 frames of 1000 x 1000: 20 MB if all are decoded at once, 1 MB one at a time.
    const auto animation = BandedAnimation(dir, 1000, 1000, 20);
    // One frame of 16 MB.
    const auto huge = BandedAnimation(dir, 4000, 4000, 1);
    ChildProcess::Limits limits;
    // Measured after both pictures are built, so their bytes count as already in use. The 8 MiB on
    // top hold one decoded frame of 1 MB, but neither all 20 at once nor the single one of 16 MB.
    limits.addressSpace = AddressSpaceInUse() + (std::size_t{8} << 20);
    limits.killAfter = std::chrono::seconds(120);
    const auto turn = [&](const std::vector<std::uint8_t>& gif) {
        return ChildProcess::RunFunction(
            [&] {
                // Runs in the child, so the limit does not touch the test process. The exit code
                // and the text on stderr are what the parent gets to see of the result.
                const auto result = GifTransform::Transform(gif, Transformation::Rotate90);
                if (const auto* failure = std::get_if<TransformFailure>(&result)) {
                    std::fputs(failure->text.c_str(), stderr);
                    return 1;
                }
                return 0;
            },
            limits);
    };
    const auto turned = turn(animation);
    EXPECT_TRUE(turned.Succeeded()) << turned.Describe();
    const auto refused = turn(huge);
    EXPECT_EQ(refused.exitCode, 1) << refused.Describe();
    // The exact text shows that the turn noticed the shortage and reported it; a child that
    // crashed or was killed would not leave just this sentence.
    EXPECT_EQ(refused.output, "There is not enough memory to turn this picture.");
#endif
}

} // namespace
