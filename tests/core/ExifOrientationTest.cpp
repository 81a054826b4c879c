/*
 * Checks ExifOrientation on small JPEGs built in memory: reading the orientation tag, writing it,
 * swapping stored pixel dimensions for a quarter turn, and moving EXIF segments between files.
 * TiffWriter lays out a TIFF block, WithExif wraps it into a JPEG, and the result is compared with
 * a second hand-built block or with the offsets allowed to differ. Directory offsets are plain
 * numbers that depend on the order of the AddIfd calls: the first directory starts at 8, and one
 * of n entries takes 2 + 12n + 4 bytes. Later tests feed in damaged blocks and blocks split over
 * two APP1 segments.
 */
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/jpeg/LosslessJpeg.h"
#include "support/Fixtures.h"
#include "support/TestRows.h"
#include "support/TiffFixtures.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace {

using fixtures::Entry;
using fixtures::TiffWriter;
using fixtures::WithExif;

std::vector<std::uint8_t> PlainJpeg() {
    return fixtures::EncodeJpeg(fixtures::MakePattern(32, 24), 80);
}

constexpr std::size_t kTiffStart = 2 + 10; // SOI, then marker, length and "Exif\0\0"

// The entries become IFD0 at offset 8 with no further directory. They are given in ascending tag
// order, as TIFF requires of a directory.
std::vector<std::uint8_t> ExifJpeg(bool bigEndian, std::vector<Entry> ifd0) {
    TiffWriter tiff(bigEndian);
    tiff.AddIfd(ifd0);
    return WithExif(PlainJpeg(), tiff.Bytes());
}

// Compares just the length both vectors share, so a difference in size goes unreported. Callers
// check the sizes themselves or pass ranges of equal length.
std::vector<std::size_t> DifferingOffsets(const std::vector<std::uint8_t>& a,
                                          const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i])
            offsets.push_back(i);
    }
    return offsets;
}

// Decodes the whole picture and not just the header, so a segment length that sends the decoder to
// the wrong place shows up as a failure.
bool Decodes(const std::vector<std::uint8_t>& jpeg) {
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, samp = 0, space = 0;
    if (tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &width, &height, &samp,
                            &space) != 0)
        return false;
    // The cast comes before the multiplication so that the product is computed in size_t and not
    // in int. Three bytes a pixel match TJPF_RGB, and the pitch of 0 below means rows without
    // padding.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    return tjDecompress2(handle.get(), jpeg.data(), jpeg.size(), pixels.data(), width, 0, height,
                         TJPF_RGB, 0) == 0;
}

// Four ASCII bytes fit the entry's own value field, so this entry points at nothing outside its
// directory and can be copied to another place as it is.
const Entry kMake{0x010F, 2, 4, 0x00434241}; // "ABC\0" inline
// Tag 0x0131 sorts after orientation (0x0112) as 0x010F sorts before it. With both present, an
// added orientation entry has to go between them, not at either end.
const Entry kSoftware{0x0131, 2, 4, 0x00464544};

TEST(ExifOrientationRead, Table) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> jpeg;
        int expected;
    } cases[] = {
        {"no EXIF", PlainJpeg(), 1},
        {"little-endian 6", ExifJpeg(false, {kMake, {0x0112, 3, 1, 6}}), 6},
        {"big-endian 8", ExifJpeg(true, {kMake, {0x0112, 3, 1, 8}}), 8},
        {"big-endian 3", ExifJpeg(true, {{0x0112, 3, 1, 3}}), 3},
        {"no tag", ExifJpeg(false, {kMake, kSoftware}), 1},
        {"value 0", ExifJpeg(false, {{0x0112, 3, 1, 0}}), 1},
        {"value 9", ExifJpeg(true, {{0x0112, 3, 1, 9}}), 1},
        {"wrong type", ExifJpeg(true, {{0x0112, 4, 1, 6}}), 1},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a'}, 1},
        {"empty", {}, 1},
    };
    // Read has no separate failure result: a missing tag, a value outside 1 to 8, a LONG in place
    // of a SHORT, and input that is no JPEG at all give 1, the upright orientation.
    for (const auto& c : cases)
        EXPECT_EQ(ExifOrientation::Read(c.jpeg), c.expected) << c.name;
}

TEST(ExifOrientationWrite, ExistingTagChangesOnlyItsValueBytes) {
    for (const bool big : {false, true}) {
        const auto before = ExifJpeg(big, {kMake, {0x0112, 3, 1, 1}, kSoftware});
        const auto after = ExifOrientation::Write(before, 6);
        ASSERT_TRUE(after);
        ASSERT_EQ(after->size(), before.size());
        // Header 8, count 2, one entry 12, then tag, type, count: the value's low byte.
        const std::size_t valueAt = kTiffStart + 8 + 2 + 12 + 8 + (big ? 1 : 0);
        // A SHORT lies in the first two bytes of the four-byte value field. Going from 1 to 6
        // leaves its high byte 0, so one byte changes: file offset 12 + 30 = 42 in little-endian
        // order, 43 in big-endian.
        EXPECT_EQ(DifferingOffsets(before, *after), std::vector<std::size_t>{valueAt}) << big;
        EXPECT_EQ(ExifOrientation::Read(*after), 6);
    }
}

TEST(ExifOrientationWrite, MissingTagIsAddedWithoutMovingAnything) {
    for (const bool big : {false, true}) {
        TiffWriter tiff(big);
        // Two entries end the directory at 8 + 2 + 24 + 4 = 38. The extra byte makes the block 39
        // long, so the new directory starts at 40, on the even offset TIFF asks for.
        tiff.AddIfd({kMake, kSoftware}, 0);
        tiff.AppendBytes(1, 0x5A); // an odd length, so the new directory needs padding
        const auto before = WithExif(PlainJpeg(), tiff.Bytes());
        const auto after = ExifOrientation::Write(before, 8);
        ASSERT_TRUE(after);
        EXPECT_EQ(ExifOrientation::Read(*after), 8);
        EXPECT_TRUE(Decodes(*after));

        // End of the old TIFF block within the file, 12 + 39 = 51. The offset is the same in both
        // files because the block grows at its end.
        const std::size_t oldTiffEnd = kTiffStart + tiff.Bytes().size();
        const std::size_t added = after->size() - before.size();
        // One padding byte, the entry count, three entries of 12 bytes and the next-directory
        // link: 43 bytes. The old IFD0 stays behind as unused bytes, which is why the growth is a
        // whole directory and not one entry.
        EXPECT_EQ(added, 1u + 2 + 3 * 12 + 4);
        // Only the segment length and the IFD0 offset change before the appended directory;
        // everything after it is the old file unchanged.
        for (const std::size_t at : DifferingOffsets(
                 std::vector<std::uint8_t>(before.begin(), before.begin() + oldTiffEnd),
                 std::vector<std::uint8_t>(after->begin(), after->begin() + oldTiffEnd))) {
            // Offsets 0 to 3 hold SOI and the APP1 marker, so the segment's big-endian length is
            // at 4 and 5, whatever byte order the TIFF block uses.
            const bool lengthField = at == 4 || at == 5;
            // Bytes 4 to 7 of the TIFF header, at 16 to 19 in the file, hold the offset of IFD0.
            const bool ifdOffset = at >= kTiffStart + 4 && at < kTiffStart + 8;
            EXPECT_TRUE(lengthField || ifdOffset) << at;
        }
        EXPECT_TRUE(std::equal(before.begin() + oldTiffEnd, before.end(),
                               after->begin() + oldTiffEnd + added));

        // The copied directory keeps its entries in tag order and the old values.
        TiffWriter expected(big);
        // Every value here is inline, so the directory's bytes do not depend on where it lies. The
        // expected one, written at 8, can be compared with the one at 40 once its header is
        // skipped.
        expected.AddIfd({kMake, {0x0112, 3, 1, 8}, kSoftware}, 0);
        const auto& expectedBytes = expected.Bytes();
        EXPECT_TRUE(std::equal(expectedBytes.begin() + 8, expectedBytes.end(),
                               after->begin() + oldTiffEnd + 1));
    }
}

TEST(ExifOrientationWrite, KeepsTheNextIfdLink) {
    TiffWriter tiff(true);
    // One entry ends IFD0 at 8 + 2 + 12 + 4 = 26, so the link names the directory added next. The
    // assertion below confirms that the writer really put it there.
    tiff.AddIfd({kMake}, 26);
    const std::uint32_t ifd1 = tiff.AddIfd({{0x0103, 3, 1, 6}});
    ASSERT_EQ(ifd1, 26u);
    const auto after = ExifOrientation::Write(WithExif(PlainJpeg(), tiff.Bytes()), 5);
    ASSERT_TRUE(after);
    // The size difference from the plain file is the length of the whole APP1 segment; adding 2
    // for SOI gives its end. The appended IFD0 is the last thing in it, and its last four bytes
    // are the link to the next directory.
    const std::size_t linkAt = after->size() - PlainJpeg().size() + 2 - 4;
    EXPECT_EQ(std::vector<std::uint8_t>(after->begin() + linkAt, after->begin() + linkAt + 4),
              (std::vector<std::uint8_t>{0, 0, 0, 26}));
}

TEST(ExifOrientationWrite, NoExifGetsAMinimalSegmentAfterJfif) {
    const auto before = PlainJpeg();
    ASSERT_EQ(before[3], 0xE0); // TurboJPEG writes a JFIF APP0 first
    // The length field counts its own two bytes but not the marker, so the segment ends at 4 plus
    // the length: a length of 16 would put the end at 20.
    const std::size_t app0End = 4 + ((before[4] << 8) | before[5]);
    const auto after = ExifOrientation::Write(before, 6);
    ASSERT_TRUE(after);
    EXPECT_EQ(ExifOrientation::Read(*after), 6);
    EXPECT_TRUE(Decodes(*after));
    // The new APP1 segment goes in between two unchanged halves: the file up to the end of APP0,
    // and everything from there on, moved by the size of the new segment.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + app0End, after->begin()));
    EXPECT_EQ((*after)[app0End], 0xFF);
    EXPECT_EQ((*after)[app0End + 1], 0xE1);
    const std::size_t added = after->size() - before.size();
    EXPECT_TRUE(
        std::equal(before.begin() + app0End, before.end(), after->begin() + app0End + added));
}

TEST(ExifOrientationWrite, ReadAfterWriteRoundTrips) {
    // The files cover three ways of writing: a new segment, a changed value, and a new directory
    // with the entry added at the front, middle or end. The last one stores orientation as a LONG,
    // which Read takes for 1, so Write has to leave an entry of the proper type behind.
    const std::vector<std::vector<std::uint8_t>> files = {
        PlainJpeg(),
        ExifJpeg(false, {kMake, {0x0112, 3, 1, 3}}),
        ExifJpeg(true, {{0x0112, 3, 1, 1}, kSoftware}),
        ExifJpeg(false, {kMake, kSoftware}),
        ExifJpeg(true, {kSoftware}),
        ExifJpeg(true, {{0x0112, 4, 1, 6}}),
    };
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (int value = 1; value <= 8; ++value) {
            const auto written = ExifOrientation::Write(files[f], value);
            ASSERT_TRUE(written) << f << " " << value;
            EXPECT_EQ(ExifOrientation::Read(*written), value) << f;
            // The tag is there by now, so the second write has to find it and set the same value.
            // Byte equality would fail if each write appended another directory.
            const auto again = ExifOrientation::Write(*written, value);
            ASSERT_TRUE(again);
            EXPECT_EQ(*again, *written) << "a second write changes nothing";
        }
    }
}

TEST(ExifOrientationWrite, RefusesBadValuesAndOversizedSegments) {
    const auto jpeg = ExifJpeg(false, {kMake});
    // EXIF defines the orientations 1 to 8, so these are the nearest values outside on both sides.
    EXPECT_FALSE(ExifOrientation::Write(jpeg, 0));
    EXPECT_FALSE(ExifOrientation::Write(jpeg, 9));
    EXPECT_FALSE(ExifOrientation::Write(std::vector<std::uint8_t>{1, 2, 3, 4, 5}, 6));

    TiffWriter tiff(false);
    tiff.AddIfd({kMake});
    // A segment's length field holds at most 65535, which leaves 65533 bytes after the field
    // itself and 65527 after the signature. This fills the TIFF block to 65517, ten short of that.
    // A directory with a second entry needs 2 + 24 + 4 = 30 bytes, so the tag cannot be added.
    tiff.AppendBytes(65533 - 6 - tiff.Bytes().size() - 10, 0);
    const auto full = WithExif(PlainJpeg(), tiff.Bytes());
    EXPECT_FALSE(ExifOrientation::Write(full, 6));
}

TEST(ExifOrientationPrepareForQuarterTurn, SwapsDimensionsAndUnlinksTheThumbnail) {
    for (const bool big : {false, true}) {
        TiffWriter tiff(big);
        // IFD0 at 8 (2 entries, 30 bytes), the EXIF directory at 38, IFD1 at 68.
        tiff.AddIfd({{0x0112, 3, 1, 1}, {0x8769, 4, 1, 38}}, 68);
        tiff.AddIfd({{0xA002, 3, 1, 4000}, {0xA003, 4, 1, 3000}});
        tiff.AddIfd({{0x0103, 3, 1, 6}});
        const auto before = WithExif(PlainJpeg(), tiff.Bytes());
        const auto after = ExifOrientation::PrepareForQuarterTurn(before);
        ASSERT_TRUE(after);
        ASSERT_EQ(after->size(), before.size());

        TiffWriter expected(big);
        // The link to IFD1 becomes 0 while the directory itself stays in place as unreferenced
        // bytes. That way no offset moves and the file keeps its size. Orientation is left alone
        // too.
        expected.AddIfd({{0x0112, 3, 1, 1}, {0x8769, 4, 1, 38}}, 0);
        // Each entry keeps its own type and takes the other's number: 3000 fits the SHORT, and
        // 4000 goes into the LONG.
        expected.AddIfd({{0xA002, 3, 1, 3000}, {0xA003, 4, 1, 4000}});
        expected.AddIfd({{0x0103, 3, 1, 6}});
        EXPECT_EQ(*after, WithExif(PlainJpeg(), expected.Bytes())) << big;
    }
}

TEST(ExifOrientationPrepareForQuarterTurn, WidensAShortThatCannotHoldTheOtherValue) {
    TiffWriter tiff(false);
    tiff.AddIfd({{0x8769, 4, 1, 26}});
    tiff.AddIfd({{0xA002, 3, 1, 300}, {0xA003, 4, 1, 70000}});
    const auto after = ExifOrientation::PrepareForQuarterTurn(WithExif(PlainJpeg(), tiff.Bytes()));
    ASSERT_TRUE(after);
    TiffWriter expected(false);
    expected.AddIfd({{0x8769, 4, 1, 26}});
    // 70000 is more than the 65535 a SHORT can hold, so the width's type changes from 3 to 4. The
    // value field is four bytes for either type, so no byte moves. The height stays a LONG
    // although 300 would fit a SHORT.
    expected.AddIfd({{0xA002, 4, 1, 70000}, {0xA003, 4, 1, 300}});
    EXPECT_EQ(*after, WithExif(PlainJpeg(), expected.Bytes()));
}

TEST(ExifOrientationPrepareForQuarterTurn, FileWithoutExifComesBackUnchanged) {
    const auto jpeg = PlainJpeg();
    // Having no EXIF is not a failure: the result holds the same bytes. An empty result is kept
    // for input that is not a JPEG, as in the next check.
    EXPECT_EQ(ExifOrientation::PrepareForQuarterTurn(jpeg), jpeg);
    EXPECT_FALSE(ExifOrientation::PrepareForQuarterTurn(std::vector<std::uint8_t>{0, 1, 2}));
}

TEST(ExifOrientationHostileInput, CyclicOffsetsDoNotLoop) {
    TiffWriter tiff(true);
    // IFD0 links to itself and names itself as the EXIF directory.
    tiff.AddIfd({{0x0112, 3, 1, 6}, {0x8769, 4, 1, 8}, {0xA002, 3, 1, 10}, {0xA003, 3, 1, 20}}, 8);
    const auto jpeg = WithExif(PlainJpeg(), tiff.Bytes());
    // The directory reached through the EXIF pointer is IFD0 again. Orientation must come through
    // the dimension swap unchanged although both lie in the same directory.
    EXPECT_EQ(ExifOrientation::Read(jpeg), 6);
    const auto prepared = ExifOrientation::PrepareForQuarterTurn(jpeg);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(ExifOrientation::Read(*prepared), 6);
}

// The bytes are put behind the EXIF signature as they are, without TiffWriter, which would lay out
// a well-formed header.
struct BrokenTiffRow {
    const char* name;
    std::vector<std::uint8_t> tiff;
};

// The offset 0xFFFFFFFF is chosen for overflow: in 32-bit arithmetic, adding the two bytes of the
// entry count wraps round to 1, which would look like a place inside the block. The entry count
// 0xFFFF claims 65535 entries where two bytes follow. The offset 2 would read the header itself as
// a directory.
const BrokenTiffRow kBrokenTiffRows[] = {
    {"FirstDirectoryFarOutside", {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"TooManyEntriesClaimed", {'M', 'M', 0, 42, 0, 0, 0, 8, 0xFF, 0xFF, 1, 0x12}},
    {"FirstDirectoryInsideTheHeader", {'M', 'M', 0, 42, 0, 0, 0, 2}},
    {"NoByteOrder", {'X', 'X', 0, 42, 0, 0, 0, 8, 0, 1, 1, 0x12, 0, 3, 0, 0}},
    {"CutInTheHeader", {'I', 'I'}},
    {"NothingAfterTheSignature", {}},
};

class BrokenTiff : public testing::TestWithParam<BrokenTiffRow> {};

TEST_P(BrokenTiff, OffsetsAndCountsReadAsNoOrientation) {
    const auto jpeg = WithExif(PlainJpeg(), GetParam().tiff);
    EXPECT_EQ(ExifOrientation::Read(jpeg), 1);
    // A file without any EXIF segment gets a new one, but one whose EXIF block cannot be parsed is
    // refused. PrepareForQuarterTurn instead passes such a file through unchanged.
    EXPECT_FALSE(ExifOrientation::Write(jpeg, 6));
    EXPECT_EQ(ExifOrientation::PrepareForQuarterTurn(jpeg), jpeg);
}

INSTANTIATE_TEST_SUITE_P(Tiffs, BrokenTiff, testing::ValuesIn(kBrokenTiffRows), RowName);

TEST(ExifOrientationHostileInput, TruncatedAndMutatedFilesNeverCrash) {
    TiffWriter tiff(false);
    tiff.AddIfd({{0x0112, 3, 1, 6}, {0x8769, 4, 1, 38}}, 68);
    tiff.AddIfd({{0xA002, 3, 1, 4000}, {0xA003, 4, 1, 3000}});
    tiff.AddIfd({{0x0103, 3, 1, 6}});
    const auto jpeg = WithExif(PlainJpeg(), tiff.Bytes());
    // The TIFF block is 86 bytes, so this is 12 + 86 + 40 = 138. Cuts and changes thus reach every
    // EXIF byte and some of the JPEG segments behind it.
    const std::size_t headerEnd = kTiffStart + tiff.Bytes().size() + 40;
    for (std::size_t length = 0; length < headerEnd; ++length) {
        const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + length);
        const int value = ExifOrientation::Read(cut);
        // A cut before the tag can be read gives the default 1, and a later one may give the
        // stored 6. Anything else would mean bytes were taken from the wrong place. The results of
        // the other two calls are ignored, since either outcome is acceptable for a cut file.
        EXPECT_TRUE(value == 1 || value == 6);
        (void)ExifOrientation::Write(cut, 3);
        (void)ExifOrientation::PrepareForQuarterTurn(cut);
    }
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same 3000 files on
    // each run, so a failure can be repeated.
    unsigned state = 12345;
    for (int round = 0; round < 3000; ++round) {
        auto mutated = jpeg;
        for (int flips = 0; flips < 4; ++flips) {
            state = state * 1103515245u + 12345u;
            // Starting at 2 leaves SOI whole; without it the input would no longer be a JPEG and
            // the parser would hardly be exercised. The same offset may be drawn twice, so a round
            // changes up to four bytes.
            const std::size_t at = 2 + (state >> 8) % (headerEnd - 2);
            mutated[at] = static_cast<std::uint8_t>(state >> 3);
        }
        const int value = ExifOrientation::Read(mutated);
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 8);
        // Write may refuse a damaged file, but when it returns one, Read has to find the new value
        // in it.
        if (const auto written = ExifOrientation::Write(mutated, 7)) {
            EXPECT_EQ(ExifOrientation::Read(*written), 7);
        }
        (void)ExifOrientation::PrepareForQuarterTurn(mutated);
    }
}

// The pixel dimensions as cameras and tools store them: 16 or 32 bits, signed or not. A quarter
// turn swaps them in their own types; a 16-bit entry that cannot hold the other value is widened.
struct DimensionTypes {
    const char* name;
    Entry x, y;             // as stored
    Entry turnedX, turnedY; // after the quarter turn
};

// GoogleTest finds this overload through the type's namespace and shows the row's name in
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const DimensionTypes& row, std::ostream* out) {
    *out << row.name;
}

class ExifPixelDimensions : public ::testing::TestWithParam<DimensionTypes> {};

TEST_P(ExifPixelDimensions, AreSwappedWhateverTheirIntegerType) {
    const DimensionTypes& row = GetParam();
    for (const bool big : {false, true}) {
        TiffWriter tiff(big);
        // One entry ends IFD0 at 26, where the next call puts the EXIF directory. The dimensions
        // are looked up there, through the 0x8769 pointer.
        tiff.AddIfd({{0x8769, 4, 1, 26}});
        tiff.AddIfd({row.x, row.y});
        const auto after =
            ExifOrientation::PrepareForQuarterTurn(WithExif(PlainJpeg(), tiff.Bytes()));
        ASSERT_TRUE(after);
        TiffWriter expected(big);
        expected.AddIfd({{0x8769, 4, 1, 26}});
        expected.AddIfd({row.turnedX, row.turnedY});
        EXPECT_EQ(*after, WithExif(PlainJpeg(), expected.Bytes())) << big;
    }
}

using namespace fixtures::tiff_types;

// A 4000 x 3000 picture whose two dimensions are of one type, kept by the turn.
DimensionTypes BothOfType(const char* name, std::uint16_t type) {
    // Both numbers are below 32767, the largest signed 16-bit value, so no type has to be widened.
    return {name,
            {0xA002, type, 1, 4000},
            {0xA003, type, 1, 3000},
            {0xA002, type, 1, 3000},
            {0xA003, type, 1, 4000}};
}

// In the last row the 70000 moves into a SHORT entry, which becomes an unsigned LONG although the
// number came from a signed one. The 300 goes into the signed LONG, which keeps its type.
INSTANTIATE_TEST_SUITE_P(Types, ExifPixelDimensions,
                         ::testing::Values(BothOfType("Short", kShort), BothOfType("Long", kLong),
                                           BothOfType("SignedLong", kSLong),
                                           BothOfType("SignedShort", kSShort),
                                           DimensionTypes{"ShortAndSignedLong",
                                                          {0xA002, kShort, 1, 6000},
                                                          {0xA003, kSLong, 1, 4000},
                                                          {0xA002, kShort, 1, 4000},
                                                          {0xA003, kSLong, 1, 6000}},
                                           DimensionTypes{"SignedLongTooWideForTheShort",
                                                          {0xA002, kSLong, 1, 70000},
                                                          {0xA003, kShort, 1, 300},
                                                          {0xA002, kSLong, 1, 300},
                                                          {0xA003, kLong, 1, 70000}}),
                         RowName);

// Large EXIF blocks (long maker notes) go on in a second APP1 segment, which again starts
// "Exif\0\0" and holds the rest of the same TIFF block: offsets count across both.
std::vector<std::uint8_t> WithSplitExif(const std::vector<std::uint8_t>& jpeg,
                                        const std::vector<std::uint8_t>& tiff, std::size_t split) {
    std::vector<std::uint8_t> segments;
    // The two pieces are the bytes before the split and the rest. AppendExifSegment wraps each of
    // them, so the second piece also gets its own marker, length and signature.
    for (const auto& [from, to] : {std::pair{std::size_t{0}, split}, {split, tiff.size()}}) {
        fixtures::AppendExifSegment(segments, std::span(tiff).subspan(from, to - from));
    }
    std::vector<std::uint8_t> out = jpeg;
    // Right after SOI, ahead of the JFIF segment. JoinedTiff and the segment tests below count on
    // this place.
    out.insert(out.begin() + 2, segments.begin(), segments.end());
    return out;
}

// The TIFF block of a file, joined again from every EXIF segment in turn.
std::vector<std::uint8_t> JoinedTiff(const std::vector<std::uint8_t>& jpeg) {
    // Reading starts after SOI and stops at the first segment that is not APP1, so a file with
    // JFIF in front would give an empty block.
    std::vector<std::uint8_t> tiff;
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] == 0xE1) {
        const std::size_t length = (std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
        // Skips marker, length and signature, ten bytes in all. The length does not count the
        // marker, hence the 2 at the end. A piece of 20 bytes has length 28: starting at 2, its
        // data run from 12 up to 32, where the next segment begins.
        tiff.insert(tiff.end(), jpeg.begin() + static_cast<long>(at + 10),
                    jpeg.begin() + static_cast<long>(at + 2 + length));
        at += 2 + length;
    }
    return tiff;
}

// IFD0 at 8 names a description whose 40 bytes, like the EXIF directory, lie in the second
// segment; the split falls inside IFD0's own entries.
struct SplitExif {
    std::vector<std::uint8_t> tiff;
    std::vector<std::uint8_t> jpeg;
    // IFD0's first entry covers 10 to 22, so the cut at 20 goes through the middle of its value
    // field, and the entries after it lie wholly in the second segment.
    static constexpr std::size_t kSplit = 20;
    static constexpr std::uint32_t kDescriptionAt = 50;
    static constexpr std::uint32_t kExifIfdAt = 90;

    SplitExif(bool big, bool withOrientation) {
        TiffWriter writer(big);
        std::vector<Entry> ifd0 = {{0x010E, 2, 40, kDescriptionAt}};
        // Between 0x010E and 0x8769, which keeps the tags in ascending order.
        if (withOrientation)
            ifd0.push_back({0x0112, 3, 1, 1});
        ifd0.push_back({0x8769, 4, 1, kExifIfdAt});
        writer.AddIfd(ifd0);
        // Three entries end IFD0 at exactly 50 and need no filling; two end it at 38 and need 12
        // bytes. The description therefore stays at 50 with or without the orientation tag.
        writer.AppendBytes(kDescriptionAt - writer.Bytes().size(), 0);
        for (char c : std::string("A quiet morning on the lake, fog lifting"))
            writer.AppendBytes(1, static_cast<std::uint8_t>(c));
        writer.AppendBytes(kExifIfdAt - writer.Bytes().size(), 0);
        writer.AddIfd({{0xA002, 3, 1, 640}, {0xA003, 3, 1, 480}});
        tiff = writer.Bytes();
        jpeg = WithSplitExif(PlainJpeg(), tiff, kSplit);
    }
};

TEST(ExifOrientationSplitSegments, TagInTheSecondSegmentIsReadAndWrittenInPlace) {
    for (const bool big : {false, true}) {
        const SplitExif exif(big, true);
        const auto written = ExifOrientation::Write(exif.jpeg, 6);
        ASSERT_TRUE(written);
        EXPECT_EQ(ExifOrientation::Read(*written), 6);
        EXPECT_EQ(written->size(), exif.jpeg.size());
        // Both the old 1 and the new 6 leave the high byte 0. The value is at 30 in the TIFF
        // block, which is 52 in the file because the second segment's own ten header bytes lie in
        // between; in big-endian order the changed byte is at 53.
        EXPECT_EQ(DifferingOffsets(exif.jpeg, *written).size(), 1u) << big;
    }
}

// The description's entry and value would be lost if the new IFD0 were put at the end of the
// first segment, where the second segment's bytes are counted from.
TEST(ExifOrientationSplitSegments, AddedTagKeepsEveryOtherByteWhereItWas) {
    for (const bool big : {false, true}) {
        const SplitExif exif(big, false);
        // Directly, and through a turn that only the tag can record (24 rows are not a whole
        // number of 16-row MCUs).
        auto turned = LosslessJpeg::Transform(exif.jpeg, Transformation::Rotate90);
        ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(turned));
        const std::vector<std::uint8_t> results[] = {*ExifOrientation::Write(exif.jpeg, 8),
                                                     std::get<std::vector<std::uint8_t>>(turned)};
        for (const auto& written : results) {
            // The direct write stores 8 and the turn stores a value of its own, so the shared
            // check just asks for something other than the default.
            EXPECT_NE(ExifOrientation::Read(written), 1);
            // The TIFF block only grows at its end, apart from the header's pointer to the new
            // IFD0; the picture data are untouched.
            const auto tiff = JoinedTiff(written);
            // Stops the test before the copy below could run past the end of a shorter block.
            ASSERT_GT(tiff.size(), exif.tiff.size());
            const std::vector<std::uint8_t> prefix(tiff.begin(), tiff.begin() + exif.tiff.size());
            const auto changed = DifferingOffsets(exif.tiff, prefix);
            // The pixel dimensions, with values at 100 and 112, lie inside the compared part. The
            // check therefore also demands that a turn recorded just in the tag leaves them as
            // they are.
            EXPECT_TRUE(std::ranges::all_of(changed, [](std::size_t at) {
                return at >= 4 && at < 8;
            })) << big;
            // Compared from the end of the files, because the EXIF segments in front have grown
            // and every later offset has moved.
            const auto picture = static_cast<long>(PlainJpeg().size()) - 2; // after SOI
            EXPECT_TRUE(
                std::equal(exif.jpeg.end() - picture, exif.jpeg.end(), written.end() - picture));
            EXPECT_TRUE(Decodes(written));
        }
    }
}

TEST(ExifOrientationSplitSegments, QuarterTurnSwapsDimensionsInTheSecondSegment) {
    for (const bool big : {false, true}) {
        const SplitExif exif(big, true);
        const auto turned = ExifOrientation::PrepareForQuarterTurn(exif.jpeg);
        ASSERT_TRUE(turned);
        ASSERT_EQ(turned->size(), exif.jpeg.size());
        const auto tiff = JoinedTiff(*turned);
        auto expected = exif.tiff;
        TiffWriter dimensions(big);
        dimensions.AddIfd({{0xA002, 3, 1, 480}, {0xA003, 3, 1, 640}});
        // The directory is built alone at 8 and copied over the one at 90, which is valid because
        // its values are inline. Comparing whole blocks then shows that nothing outside the
        // directory changed.
        std::copy(dimensions.Bytes().begin() + 8, dimensions.Bytes().end(),
                  expected.begin() + SplitExif::kExifIfdAt);
        EXPECT_EQ(tiff, expected) << big;
    }
}

// The EXIF segments taken out of one file and put into another: what the undo of a turn uses to
// give a file its own EXIF back, or to take away the segment the turn added.
TEST(ExifOrientationSegments, MoveWholeBetweenFiles) {
    const auto plain = PlainJpeg();
    const auto tagged = *ExifOrientation::Write(plain, 6);
    const SplitExif split(false, true);
    // What lies between SOI and the last plain.size() - 2 bytes, which are the plain file without
    // its SOI.
    const std::vector<std::uint8_t> splitSegments(
        split.jpeg.begin() + 2, split.jpeg.end() - static_cast<long>(plain.size() - 2));
    const auto taggedSegments = ExifOrientation::Segments(tagged);
    ASSERT_TRUE(taggedSegments);
    ASSERT_FALSE(taggedSegments->empty());

    // A readable file without EXIF gives an empty list of bytes, not an empty optional; that is
    // what tells it from the broken file at the end.
    EXPECT_EQ(ExifOrientation::Segments(plain), std::vector<std::uint8_t>());
    EXPECT_EQ(ExifOrientation::Segments(split.jpeg), splitSegments) << "both pieces, as they are";
    EXPECT_EQ(ExifOrientation::ReplaceSegments(tagged, {}), plain);
    EXPECT_EQ(ExifOrientation::ReplaceSegments(plain, *taggedSegments), tagged)
        << "put where a new segment goes";
    // The split segments sit right after SOI, before the JFIF segment, and the new ones take
    // their place.
    EXPECT_EQ(ExifOrientation::ReplaceSegments(split.jpeg, {}), plain) << "both pieces go";
    // Here the new segments follow SOI directly, where the old ones stood. In a file without EXIF,
    // as checked above, they go behind the JFIF segment.
    std::vector<std::uint8_t> replaced(plain.begin(), plain.begin() + 2);
    replaced.insert(replaced.end(), taggedSegments->begin(), taggedSegments->end());
    replaced.insert(replaced.end(), plain.begin() + 2, plain.end());
    EXPECT_EQ(ExifOrientation::ReplaceSegments(split.jpeg, *taggedSegments), replaced);

    // Five bytes end in the middle of the first segment's length field: SOI, a marker and one of
    // the two length bytes.
    const std::vector<std::uint8_t> broken(plain.begin(), plain.begin() + 5);
    EXPECT_FALSE(ExifOrientation::Segments(broken));
    EXPECT_FALSE(ExifOrientation::ReplaceSegments(broken, *taggedSegments));
}

} // namespace
