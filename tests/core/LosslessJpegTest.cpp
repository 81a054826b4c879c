/*
 * Checks JPEG turns from three sides: the orientation arithmetic, the choice between moving blocks
 * and changing the tag, and the bytes that come out. The orientation tests use a small pixel
 * model, Show and Apply on a Grid, that works out the expected picture without calling
 * LosslessJpeg. The policy tests hold IsPerfect against TurboJPEG and PlanFor against a table. The
 * rest run Transform on encoded fixtures and compare coefficients with jpegtran or the original,
 * look for kept segments, and expect a TransformFailure for cut files.
 */
#include "pictures/jpeg/LosslessJpeg.h"
#include "JpegCoefficients.h"
#include "pictures/jpeg/JpegMarkers.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using fixtures::Subsampling;

constexpr auto& kAll = kAllTransformations;

// A small picture of distinct values, to follow where every pixel goes.
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<int> cells;
    int At(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Grid&) const = default;
};

// The picture shown for stored pixels and an EXIF orientation, straight from the words EXIF
// uses: where the stored picture's first row and first column end up.
Grid Show(const Grid& stored, int orientation) {
    // Orientations 5 to 8 turn rows into columns, so the shown width is the stored height. The
    // caller must pass 1 to 8: the switch below has no case for other values and would send every
    // pixel to cell 0.
    const bool swap = orientation >= 5;
    Grid shown{swap ? stored.height : stored.width, swap ? stored.width : stored.height, {}};
    shown.cells.resize(stored.cells.size());
    for (int y = 0; y < stored.height; ++y) {
        for (int x = 0; x < stored.width; ++x) {
            // Distances from the far edges: in a 3 by 2 picture, pixel (0, 0) has right 2 and
            // bottom 1. Orientation 6 puts it at (1, 0), the top right corner of the 2 by 3
            // result, and the rows 1 2 3 and 4 5 6 become 4 1, 5 2 and 6 3.
            const int right = stored.width - 1 - x;
            const int bottom = stored.height - 1 - y;
            int sx = 0;
            int sy = 0;
            switch (orientation) {
            case 1: // first row at the top, first column at the left
                sx = x, sy = y;
                break;
            case 2: // top, right
                sx = right, sy = y;
                break;
            case 3: // bottom, right
                sx = right, sy = bottom;
                break;
            case 4: // bottom, left
                sx = x, sy = bottom;
                break;
            case 5: // first row at the left, first column at the top
                sx = y, sy = x;
                break;
            case 6: // right, top
                sx = bottom, sy = x;
                break;
            case 7: // right, bottom
                sx = bottom, sy = right;
                break;
            case 8: // left, bottom
                sx = y, sy = right;
                break;
            }
            shown.cells[static_cast<std::size_t>(sy) * shown.width + sx] = stored.At(x, y);
        }
    }
    return shown;
}

// What the user sees after the command, on what they saw before.
Grid Apply(const Grid& seen, Transformation transformation) {
    // Turning the seen picture is the same mapping as showing upright pixels under one tag value,
    // so Show serves for both. Orientation 8, for example, puts the first row at the left edge,
    // running upwards, which is a turn by 270 degrees clockwise.
    switch (transformation) {
    case Transformation::Rotate90:
        return Show(seen, 6);
    case Transformation::Rotate180:
        return Show(seen, 3);
    case Transformation::Rotate270:
        return Show(seen, 8);
    case Transformation::FlipX:
        return Show(seen, 2);
    case Transformation::FlipY:
        return Show(seen, 4);
    }
    return seen;
}

TEST(LosslessJpegOrientation, EveryTransformationOnEveryOrientation) {
    // Six distinct values in an unequal shape look different under each of the eight orientations,
    // so a wrong result cannot pass by symmetry.
    Grid stored{3, 2, {1, 2, 3, 4, 5, 6}};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (const Transformation transformation : kAll) {
            const int combined = LosslessJpeg::Compose(transformation, orientation);
            // One side shows the stored pixels once through the composed tag, the other through
            // the old tag and then turned. For Rotate90 on orientation 6 both must be the picture
            // of orientation 3.
            EXPECT_EQ(Show(stored, combined), Apply(Show(stored, orientation), transformation))
                << "orientation " << orientation << ", transformation "
                << static_cast<int>(transformation);
        }
    }
}

TEST(LosslessJpegOrientation, KnownCompositions) {
    const struct {
        Transformation transformation;
        int orientations[8]; // the result for the orientations 1 to 8
    } rows[] = {
        {Transformation::Rotate90, {6, 7, 8, 5, 2, 3, 4, 1}},
        {Transformation::Rotate180, {3, 4, 1, 2, 7, 8, 5, 6}},
        {Transformation::Rotate270, {8, 5, 6, 7, 4, 1, 2, 3}},
        {Transformation::FlipX, {2, 1, 4, 3, 6, 5, 8, 7}},
        {Transformation::FlipY, {4, 3, 2, 1, 8, 7, 6, 5}},
    };
    // FlipX on 6 reads the sixth entry of its row, 5. The table does not go through Show, so a
    // mistake that Show and Compose had in common would still come out here.
    for (const auto& row : rows)
        for (int orientation = 1; orientation <= 8; ++orientation)
            EXPECT_EQ(LosslessJpeg::Compose(row.transformation, orientation),
                      row.orientations[orientation - 1])
                << static_cast<int>(row.transformation) << " on " << orientation;
    // A value outside 1 to 8 counts as upright, as readers of the tag treat it.
    EXPECT_EQ(LosslessJpeg::Compose(Transformation::Rotate90, 0), 6);
    EXPECT_EQ(LosslessJpeg::Compose(Transformation::Rotate90, 9), 6);
}

TEST(LosslessJpegOrientation, OperationsShowWhatTheOrientationShows) {
    // Listed in the order of the EXIF values, which is not the order of the TJXOP enum, so a cast
    // from the orientation could not replace this table.
    const TJXOP expected[] = {TJXOP_NONE,      TJXOP_HFLIP, TJXOP_ROT180,     TJXOP_VFLIP,
                              TJXOP_TRANSPOSE, TJXOP_ROT90, TJXOP_TRANSVERSE, TJXOP_ROT270};
    for (int orientation = 1; orientation <= 8; ++orientation)
        EXPECT_EQ(LosslessJpeg::OperationFor(orientation), expected[orientation - 1]);
}

int TjSamp(Subsampling subsampling) {
    switch (subsampling) {
    case Subsampling::S444:
        return TJSAMP_444;
    case Subsampling::S422:
        return TJSAMP_422;
    case Subsampling::S420:
        return TJSAMP_420;
    case Subsampling::Gray:
        return TJSAMP_GRAY;
    }
    return TJSAMP_420;
}

// The MCU policy must agree with what tjTransform itself accepts as perfect.
TEST(LosslessJpegPolicy, PerfectExactlyWhenTurboJpegAgrees) {
    const Subsampling subsamplings[] = {Subsampling::S444, Subsampling::S422, Subsampling::S420,
                                        Subsampling::Gray};
    // Chosen around MCU sides of 8 and 16 pixels: 48x32 fits both, 40x32 has a width that fits 8
    // but not 16, 48x24 has such a height, 28 fits neither, and 33x17 leaves a partial block at
    // both edges.
    const int sizes[][2] = {{48, 32}, {40, 32}, {48, 24}, {40, 28}, {33, 17}};
    tjhandle handle = tjInitTransform();
    for (const Subsampling subsampling : subsamplings) {
        for (const auto& size : sizes) {
            const auto jpeg =
                fixtures::EncodeJpeg(fixtures::MakePattern(size[0], size[1]), 90, subsampling);
            for (int op = TJXOP_NONE; op <= TJXOP_ROT270; ++op) {
                tjtransform transform{};
                transform.op = op;
                // With this option tjTransform fails when a partial edge block cannot be moved.
                // Without it the call would succeed and leave that edge unturned, and there would
                // be no verdict to compare with.
                transform.options = TJXOPT_PERFECT;
                unsigned char* out = nullptr;
                unsigned long outSize = 0;
                const bool accepted = tjTransform(handle, jpeg.data(), jpeg.size(), 1, &out,
                                                  &outSize, &transform, 0) == 0;
                tjFree(out);
                // The MCU size is read from the encoded frame, so the policy is asked about what
                // this file really uses.
                const auto frame = JpegMarkers::ReadFrame(jpeg);
                ASSERT_TRUE(frame);
                EXPECT_EQ(LosslessJpeg::IsPerfect(static_cast<TJXOP>(op), size[0], size[1],
                                                  frame->McuWidth(), frame->McuHeight()),
                          accepted)
                    << "op " << op << " on " << size[0] << "x" << size[1] << " samp "
                    << TjSamp(subsampling);
            }
        }
    }
    tjDestroy(handle);
}

TEST(LosslessJpegPolicy, Plans) {
    using Plan = LosslessJpeg::Plan;
    // A Plan is the block operation and an orientation value. In these rows that value is the
    // composed orientation when the blocks stay put, 1 when they move and the old orientation was
    // not 1, and 0 when they move and it was 1.
    const struct {
        Transformation transformation;
        int orientation;
        int width;
        int height;
        Plan plan;
    } cases[] = {
        // 3000 is not a multiple of the 16-pixel MCU height: the tag records the turn.
        {Transformation::Rotate90, 1, 4000, 3000, {TJXOP_NONE, 6}},
        {Transformation::Rotate270, 6, 4000, 3000, {TJXOP_NONE, 1}},
        {Transformation::Rotate270, 1, 4000, 3000, {TJXOP_ROT270, 0}},
        {Transformation::FlipX, 1, 4000, 3000, {TJXOP_HFLIP, 0}},
        {Transformation::FlipY, 1, 4000, 3000, {TJXOP_NONE, 4}},
        {Transformation::Rotate90, 6, 4000, 3000, {TJXOP_NONE, 3}},
        {Transformation::Rotate90, 6, 4000, 3008, {TJXOP_ROT180, 1}},
        {Transformation::Rotate90, 1, 6000, 4000, {TJXOP_ROT90, 0}},
        // Always perfect: a mirror about the main diagonal moves no edge block.
        {Transformation::FlipX, 6, 4001, 3001, {TJXOP_TRANSPOSE, 1}},
        {Transformation::Rotate180, 3, 4001, 3001, {TJXOP_NONE, 1}},
    };
    // Both MCU sides are 16. Rotate90 on 6 composes to 3, a half turn, which needs both picture
    // sides to be multiples: 3000 / 16 is 187.5, so the tag takes 3, while 3008 is 188 * 16 and
    // 4000 is 250 * 16, so the blocks turn.
    for (const auto& c : cases)
        EXPECT_EQ(LosslessJpeg::PlanFor(c.transformation, c.orientation, c.width, c.height, 16, 16),
                  c.plan)
            << static_cast<int>(c.transformation) << " on " << c.orientation << " " << c.width
            << "x" << c.height;
}

// The -perfect switch makes jpegtran fail on a partial edge block instead of leaving it unturned,
// so a reference is a complete turn or none.
std::vector<std::string> JpegtranArguments(Transformation transformation) {
    switch (transformation) {
    case Transformation::Rotate90:
        return {"-perfect", "-rotate", "90"};
    case Transformation::Rotate180:
        return {"-perfect", "-rotate", "180"};
    case Transformation::Rotate270:
        return {"-perfect", "-rotate", "270"};
    case Transformation::FlipX:
        return {"-perfect", "-flip", "horizontal"};
    case Transformation::FlipY:
        return {"-perfect", "-flip", "vertical"};
    }
    return {};
}

std::vector<std::uint8_t> Transformed(const std::vector<std::uint8_t>& jpeg,
                                      Transformation transformation) {
    // The fatal gtest macros need a function that returns void, so a failure is recorded with
    // ADD_FAILURE and the caller goes on with an empty vector.
    auto result = LosslessJpeg::Transform(jpeg, transformation);
    if (auto* failure = std::get_if<TransformFailure>(&result)) {
        ADD_FAILURE() << failure->text;
        return {};
    }
    return std::get<std::vector<std::uint8_t>>(result);
}

TEST(LosslessJpegCoefficients, SameAsJpegtranForEverySubsampling) {
    TempDir dir;
    const Subsampling subsamplings[] = {Subsampling::S420, Subsampling::S422, Subsampling::S444,
                                        Subsampling::Gray};
    for (const Subsampling subsampling : subsamplings) {
        for (const bool progressive : {false, true}) {
            const std::string path = dir.File("picture.jpg");
            // The file is for jpegtran and the returned bytes are for Transform, so both start
            // from the same picture. 64 and 48 are multiples of 16, which leaves no partial edge
            // block in any of the subsamplings.
            const auto original = fixtures::WriteJpeg(path, 64, 48, subsampling, 90, progressive);
            for (const Transformation transformation : kAll) {
                const auto ours = JpegCoefficients::Read(Transformed(original, transformation));
                const auto reference =
                    JpegCoefficients::Read(RunJpegtran(JpegtranArguments(transformation), path));
                // Coefficients are compared and not file bytes, since two writers may code the
                // same blocks differently. Both reads must hold a value before they are
                // dereferenced.
                ASSERT_TRUE(ours && reference);
                EXPECT_TRUE(*ours == *reference)
                    << "transformation " << static_cast<int>(transformation) << " subsampling "
                    << static_cast<int>(subsampling) << " progressive " << progressive;
            }
        }
    }
}

struct TurnPairRow {
    const char* name;
    Transformation first;
    Transformation second;
};

// In each pair the second turn undoes the first: the quarter turns add up to 360 degrees, and a
// half turn or a mirror undoes itself.
const TurnPairRow kTurnPairRows[] = {
    {"Rotate90ThenRotate270", Transformation::Rotate90, Transformation::Rotate270},
    {"Rotate270ThenRotate90", Transformation::Rotate270, Transformation::Rotate90},
    {"Rotate180Twice", Transformation::Rotate180, Transformation::Rotate180},
    {"FlipXTwice", Transformation::FlipX, Transformation::FlipX},
    {"FlipYTwice", Transformation::FlipY, Transformation::FlipY},
};

class TurnAndInverse : public testing::TestWithParam<TurnPairRow> {};

TEST_P(TurnAndInverse, GiveTheOriginalCoefficientsBack) {
    const auto original =
        fixtures::EncodeJpeg(fixtures::MakePattern(80, 48), 85, Subsampling::S420);
    const auto once = Transformed(original, GetParam().first);
    const auto back = Transformed(once, GetParam().second);
    // Shows that the first turn did change the blocks. A turn recorded only in the tag would leave
    // them alone and pass the second check without proving anything.
    EXPECT_FALSE(*JpegCoefficients::Read(once) == *JpegCoefficients::Read(original));
    EXPECT_TRUE(*JpegCoefficients::Read(back) == *JpegCoefficients::Read(original));
}

INSTANTIATE_TEST_SUITE_P(Pairs, TurnAndInverse, testing::ValuesIn(kTurnPairRows), RowName);

bool IsProgressive(const std::vector<std::uint8_t>& jpeg) {
    // FF C2 starts a progressive frame header. Coded picture data cannot match, as an FF there is
    // followed by 00 or a restart marker, but a segment payload holding these two bytes would.
    const std::uint8_t sof2[] = {0xFF, 0xC2};
    return std::search(jpeg.begin(), jpeg.end(), std::begin(sof2), std::end(sof2)) != jpeg.end();
}

TEST(LosslessJpegCoefficients, ProgressiveStaysProgressive) {
    const auto progressive =
        fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90, Subsampling::S420, true);
    const auto baseline =
        fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90, Subsampling::S420, false);
    EXPECT_TRUE(IsProgressive(Transformed(progressive, Transformation::Rotate90)));
    EXPECT_FALSE(IsProgressive(Transformed(baseline, Transformation::Rotate90)));
}

std::vector<std::uint8_t> Segment(std::uint8_t marker, const std::string& payload) {
    // The length field counts its own two bytes but not the marker, high byte first: the 23
    // characters of the comment below give 25, stored as 00 19. A payload must therefore stay
    // within 65533 bytes.
    const std::size_t length = payload.size() + 2;
    std::string segment = {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                           static_cast<char>(length & 0xFF)};
    segment += payload;
    return {segment.begin(), segment.end()};
}

bool Contains(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST(LosslessJpegMarkers, CommentAndColourProfileSurvive) {
    auto jpeg = fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90, Subsampling::S420);
    const auto comment = Segment(0xFE, "Taken at the lake, June");
    const auto profile =
        Segment(0xE2, std::string("ICC_PROFILE\0\x01\x01", 14) + std::string(200, '\x5A'));
    // Offset 2 lies just behind the start-of-image marker. The comment goes in second at the same
    // place, so it ends up in front of the profile.
    jpeg.insert(jpeg.begin() + 2, profile.begin(), profile.end());
    jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
    for (const Transformation transformation : kAll) {
        const auto out = Transformed(jpeg, transformation);
        EXPECT_TRUE(Contains(out, comment)) << static_cast<int>(transformation);
        EXPECT_TRUE(Contains(out, profile)) << static_cast<int>(transformation);
    }
}

std::vector<std::uint8_t> FirstPart(int width, int height, std::size_t parts, std::size_t of) {
    const auto whole =
        fixtures::EncodeJpeg(fixtures::MakePattern(width, height), 90, Subsampling::S420);
    // Multiplies before dividing: 2 / 3 in whole numbers is 0 and would leave nothing, whereas
    // 3000 bytes give 3000 * 2 / 3 = 2000.
    return {whole.begin(), whole.begin() + static_cast<long>(whole.size() * parts / of)};
}

struct RefusedJpegRow {
    const char* name;
    // A function and not the bytes themselves, so the encoder runs inside the test and not while
    // the table is initialised.
    std::function<std::vector<std::uint8_t>()> bytes;
};

const RefusedJpegRow kRefusedJpegRows[] = {
    {"CutToTwoThirds", [] { return FirstPart(64, 48, 2, 3); }},
    // Turned through the tag, but a damaged file is refused all the same.
    {"CutToTwoThirdsOfOddSize", [] { return FirstPart(72, 40, 2, 3); }},
    {"FirstHundredBytes",
     [] {
         const auto whole =
             fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90, Subsampling::S420);
         return std::vector<std::uint8_t>(whole.begin(), whole.begin() + 100);
     }},
    {"MarkerOnly",
     [] {
         return std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF};
     }},
};

class RefusedJpeg : public testing::TestWithParam<RefusedJpegRow> {};

TEST_P(RefusedJpeg, TruncatedOrForeignDataIsRefused) {
    auto result = LosslessJpeg::Transform(GetParam().bytes(), Transformation::Rotate90);
    ASSERT_TRUE(std::holds_alternative<TransformFailure>(result));
    EXPECT_FALSE(std::get<TransformFailure>(result).text.empty());
    // For damaged data the failure carries a text but the code 0, so 0 must not be read as
    // success.
    EXPECT_EQ(std::get<TransformFailure>(result).code, 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RefusedJpeg, testing::ValuesIn(kRefusedJpegRows), RowName);

} // namespace
