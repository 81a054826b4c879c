// PNG pictures without an alpha channel are shown as they are: grey as grey, a palette as its
// colours, and the transparency a tRNS chunk gives them (a grey level) over black.
#include "pictures/imaging/Image.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

using fixtures::PngKind;

struct PngDecodeCase {
    const char* name;
    PngKind kind;
    std::optional<std::uint8_t> transparentGrey;
};

// Every grey level from left to right and top to bottom, or for a palette the four opaque
// quarters.
fixtures::RgbaImage Source(PngKind kind) {
    // The palette source must be opaque because Expected copies its colours as they stand, without
    // blending anything over black.
    if (kind == PngKind::Palette) {
        fixtures::RgbaImage quarters = fixtures::QuartersWithAlpha(64, 48);
        // A pixel takes four bytes, so the alpha bytes lie at 3, 7, 11 and so on.
        for (std::size_t i = 3; i < quarters.pixels.size(); i += 4)
            quarters.pixels[i] = 0xFF;
        return quarters;
    }
    fixtures::RgbaImage grey{64, 48, {}};
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            // The sum runs from 0 to 63 * 4 + 47 = 299 and wraps past 255 (299 becomes 43), so all
            // 256 levels occur, among them the transparent 0x80 at x = 32, y = 0.
            const auto level = static_cast<std::uint8_t>(x * 4 + y);
            grey.pixels.insert(grey.pixels.end(), {level, level, level, 0xFF});
        }
    }
    return grey;
}

RgbImage Expected(const PngDecodeCase& c, const fixtures::RgbaImage& source) {
    RgbImage shown{source.width, source.height, {}};
    for (std::size_t i = 0; i < source.pixels.size(); i += 4) {
        // Green stands for the whole pixel, since the three colours of a grey source are equal.
        std::uint8_t level = source.pixels[i + 1];
        if (c.kind == PngKind::Palette) {
            shown.pixels.insert(shown.pixels.end(), source.pixels.begin() + static_cast<long>(i),
                                source.pixels.begin() + static_cast<long>(i) + 3);
            continue;
        }
        // One bit keeps only black or white: 127 becomes 0 and 128 becomes 255. In eight bits only
        // the level named by tRNS turns black; an empty optional equals no level, so opaque grey
        // passes through unchanged.
        if (c.kind == PngKind::Gray1)
            level = level >= 128 ? 0xFF : 0;
        else if (c.transparentGrey == level)
            level = 0;
        shown.pixels.insert(shown.pixels.end(), {level, level, level});
    }
    return shown;
}

class PngDecode : public testing::TestWithParam<PngDecodeCase> {};

TEST_P(PngDecode, ShowsTheColoursOverBlack) {
    const PngDecodeCase& c = GetParam();
    TempDir dir;
    fixtures::PngOptions options;
    options.kind = c.kind;
    options.transparentGrey = c.transparentGrey;
    const fixtures::RgbaImage source = Source(c.kind);
    fixtures::WriteFile(dir.File("a.png"), fixtures::EncodePng(source, options));
    const auto image = Image::FromFile(dir.File("a.png"));
    ASSERT_TRUE(image->IsValid());
    // Asking for the source's own size keeps scaling out of the comparison, which is exact to the
    // byte.
    const RgbImage* pixels = image->GetPixels(source.width, source.height);
    ASSERT_NE(pixels, nullptr);
    const RgbImage expected = Expected(c, source);
    EXPECT_EQ(pixels->width, expected.width);
    EXPECT_EQ(pixels->height, expected.height);
    EXPECT_TRUE(pixels->pixels == expected.pixels);
}

// The two Gray8 rows differ only in the transparent level, so a fault in just one of them points
// at the tRNS handling.
INSTANTIATE_TEST_SUITE_P(Kinds, PngDecode,
                         testing::Values(PngDecodeCase{"OpaqueGrey", PngKind::Gray8, {}},
                                         PngDecodeCase{"GreyWithATransparentLevel", PngKind::Gray8,
                                                       0x80},
                                         PngDecodeCase{"OneBitGrey", PngKind::Gray1, {}},
                                         PngDecodeCase{"OpaquePalette", PngKind::Palette, {}}),
                         RowName);

} // namespace
