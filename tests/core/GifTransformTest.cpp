#include "pictures/GifTransform.h"
#include "pictures/GifHandle.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"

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
    bool operator==(const Frame&) const = default;
};
struct Decoded {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<Frame> frames;
    std::vector<std::vector<std::uint8_t>> extensionBytes; // every extension block, in order
};

Decoded Decode(const std::vector<std::uint8_t>& bytes) {
    Decoded decoded;
    GifReader reader(bytes);
    EXPECT_TRUE(reader.IsValid());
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
        DGifSavedExtensionToGCB(gif, i, &gcb);
        decoded.frames.push_back(
            {desc.Left, desc.Top, desc.Width, desc.Height,
             std::vector<std::uint8_t>(image.RasterBits,
                                       image.RasterBits + desc.Width * desc.Height),
             gcb.DelayTime, gcb.TransparentColor, gcb.DisposalMode, desc.Interlace});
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
    if (auto* failure = std::get_if<TransformFailure>(&result)) {
        ADD_FAILURE() << failure->text;
        return {};
    }
    return std::get<std::vector<std::uint8_t>>(result);
}

// The screen with only this frame painted, 255 elsewhere.
std::vector<int> Paint(const Decoded& gif, const Frame& frame) {
    std::vector<int> screen(static_cast<std::size_t>(gif.screenWidth) * gif.screenHeight, 255);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            screen[static_cast<std::size_t>(frame.top + y) * gif.screenWidth + frame.left + x] =
                frame.indices[static_cast<std::size_t>(y) * frame.width + x];
    return screen;
}

// The painted screen turned as a user expects, written out pixel by pixel.
std::vector<int> Turn(const std::vector<int>& screen, int width, int height,
                      Transformation transformation) {
    std::vector<int> out(screen.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int value = screen[static_cast<std::size_t>(y) * width + x];
            switch (transformation) {
            case Transformation::Rotate90: // the left column becomes the top row
                out[static_cast<std::size_t>(x) * height + (height - 1 - y)] = value;
                break;
            case Transformation::Rotate180:
                out[static_cast<std::size_t>(height - 1 - y) * width + (width - 1 - x)] = value;
                break;
            case Transformation::Rotate270: // the top row becomes the left column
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
            ASSERT_GE(out.size(), 6u);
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

TEST(GifTransform, TurnAndInverseGiveEveryFrameBack) {
    TempDir dir;
    const auto original = TwoFrameAnimation(dir, false);
    const Decoded before = Decode(original);
    for (const Transformation transformation : kAll) {
        const Decoded back =
            Decode(Transformed(Transformed(original, transformation), Inverse(transformation)));
        EXPECT_EQ(back.screenWidth, before.screenWidth);
        EXPECT_EQ(back.screenHeight, before.screenHeight);
        EXPECT_EQ(back.frames, before.frames) << static_cast<int>(transformation);
        EXPECT_EQ(back.extensionBytes, before.extensionBytes);
    }
}

TEST(GifTransform, LocalPaletteAndTrailingCommentAreKept) {
    // One 5 x 3 frame with a palette of its own at (1, 1) of an 8 x 6 screen; a comment last.
    std::vector<std::uint8_t> bytes;
    {
        GifWriter writer(bytes);
        ASSERT_TRUE(writer.IsValid());
        GifFileType* gif = writer.Get();
        EGifSetGifVersion(gif, true);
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
        ASSERT_EQ(EGifPutComment(gif, "made by a test"), GIF_OK);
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
    EXPECT_EQ(map->Colors[3].Red, 10);
    EXPECT_EQ(map->Colors[3].Blue, 12);
    ASSERT_EQ(gif->ExtensionBlockCount, 1);
    EXPECT_EQ(gif->ExtensionBlocks[0].Function, COMMENT_EXT_FUNC_CODE);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(gif->ExtensionBlocks[0].Bytes),
                          static_cast<std::size_t>(gif->ExtensionBlocks[0].ByteCount)),
              "made by a test");
    // The 5 x 3 frame at (1, 1) of the 8 x 6 screen lies 3 x 5 at (2, 1) of the 6 x 8 one.
    EXPECT_EQ(gif->SWidth, 6);
    EXPECT_EQ(gif->SHeight, 8);
    const GifImageDesc& desc = gif->SavedImages[0].ImageDesc;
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
    for (const auto& bytes : {cut, std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}}) {
        auto result = GifTransform::Transform(bytes, Transformation::Rotate90);
        ASSERT_TRUE(std::holds_alternative<TransformFailure>(result));
        EXPECT_FALSE(std::get<TransformFailure>(result).text.empty());
    }
}

} // namespace
