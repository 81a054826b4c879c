/*
 * Builds small JPEG and TIFF data with known EXIF dates, file times and sizes, and checks the date
 * read from it and the order PictureOrder gives. The byte helpers make a TIFF block, which
 * WithDateTaken wraps into a JPEG segment; the date tests read it from memory or through a
 * CPicture. The SortKeys fixture puts four files on disk, sets their times before the pictures are
 * made, and compares the sorted names. The last test takes orders to text and back.
 */
#include "catalogue/PictureOrder.h"

#include "pictures/CPicture.h"
#include "pictures/metadata/ExifOrientation.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <memory>

namespace {

// Low byte first, as the 'I', 'I' mark at the head of the TIFF block announces: 0x8769 becomes
// 0x69, 0x87. Put32 keeps to this by writing the low half first.
void Put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, static_cast<int>(value & 0xFFFF));
    Put16(out, static_cast<int>(value >> 16));
}

// A TIFF block whose EXIF IFD holds DateTimeOriginal (20 bytes, as cameras write it).
std::vector<std::uint8_t> TiffWithDateTaken(const std::string& date) {
    std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0};
    // Offsets count from the block's first byte. The header takes 8 bytes, so IFD0 is at 8; an IFD
    // of one entry takes 2 + 12 + 4 = 18, which puts the EXIF IFD at 26 and the date at 44.
    // Another entry would move the offsets after it.
    Put32(tiff, 8);
    Put16(tiff, 1); // IFD0: the EXIF IFD's place
    Put16(tiff, 0x8769);
    Put16(tiff, 4);
    Put32(tiff, 1);
    Put32(tiff, 26);
    Put32(tiff, 0);
    Put16(tiff, 1); // EXIF IFD: DateTimeOriginal
    Put16(tiff, 0x9003);
    Put16(tiff, 2);
    Put32(tiff, 20);
    Put32(tiff, 44);
    Put32(tiff, 0);
    tiff.insert(tiff.end(), date.begin(), date.end());
    // The block is always 64 bytes: a 19-character date gets its closing zero here, and a shorter
    // one such as "2021:07:14" is filled up with zeros to the declared 20.
    tiff.resize(44 + 20, 0);
    return tiff;
}

// A JPEG with that block in its EXIF segment.
std::vector<std::uint8_t> WithDateTaken(std::vector<std::uint8_t> jpeg, const std::string& date) {
    const std::vector<std::uint8_t> tiff = TiffWithDateTaken(date);
    std::vector<std::uint8_t> segment = {0xFF, 0xE1};
    // The length counts its own two bytes and the six of the Exif mark, but not the FF E1 before
    // it: 2 + 6 + 64 = 72. JPEG stores it high byte first, unlike the numbers in the block.
    const std::size_t length = 2 + 6 + tiff.size();
    segment.push_back(static_cast<std::uint8_t>(length >> 8));
    segment.push_back(static_cast<std::uint8_t>(length));
    segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

void SetFileTime(const std::string& path, std::time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

struct DateCase {
    const char* name;
    std::string written;
    std::optional<std::string> read;
};

class DateTaken : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTaken, ReadsDateTimeOriginal) {
    const DateCase& c = GetParam();
    const auto jpeg = WithDateTaken(fixtures::EncodeJpeg(fixtures::MakePattern(16, 16)), c.written);
    EXPECT_EQ(ExifOrientation::ReadDateTaken(jpeg), c.read);
}

// Only the full 19-character form with colons in the date counts: zeros, blanks, hyphens and a
// date without a time all read as none, not as text that would sort among real dates.
INSTANTIATE_TEST_SUITE_P(
    Exif, DateTaken,
    ::testing::Values(DateCase{"CameraDate", "2021:07:14 09:30:05", "2021:07:14 09:30:05"},
                      DateCase{"BlankDate", "0000:00:00 00:00:00", std::nullopt},
                      DateCase{"Spaces", "                   ", std::nullopt},
                      DateCase{"OtherForm", "2021-07-14 09:30:05", std::nullopt},
                      DateCase{"TooShort", "2021:07:14", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A camera RAW that is a TIFF file (CR2, NEF, ARW, DNG ...) is its own EXIF block.
TEST(DateTaken, ATiffBasedRawIsReadFromItsFirstByte) {
    EXPECT_EQ(ExifOrientation::ReadDateTaken(TiffWithDateTaken("2021:07:14 09:30:05")),
              "2021:07:14 09:30:05");
}

TEST(DateTaken, AFileWithoutExifHasNone) {
    EXPECT_EQ(ExifOrientation::ReadDateTaken(fixtures::EncodeJpeg(fixtures::MakePattern(8, 8))),
              std::nullopt);
    EXPECT_EQ(ExifOrientation::ReadDateTaken(std::vector<std::uint8_t>{'G', 'I', 'F'}),
              std::nullopt);
}

// Photoshop can write megabytes of XMP (its history, an extended packet) ahead of the EXIF
// segment: the date taken still comes from the camera, not from the file's time.
TEST(DateTaken, IsReadBehindMegabytesOfMetadata) {
    std::vector<std::uint8_t> jpeg =
        WithDateTaken(fixtures::EncodeJpeg(fixtures::MakePattern(16, 16)), "2021:07:14 09:30:05");
    const std::string xmpId = "http://ns.adobe.com/xap/1.0/";
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, 0xFF, 0xF0};
    segment.insert(segment.end(), xmpId.begin(), xmpId.end());
    // Fills the segment to the declared 0xFFF0 plus the marker's two bytes, 65,522 in all; forty
    // of them push the EXIF segment about 2.6 million bytes back.
    segment.resize(2 + 0xFFF0, ' ');
    for (int k = 0; k < 40; ++k) // 2.6 MB
        jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    TempDir dir;
    const std::string path = dir.File("wallpaper.jpg");
    fixtures::WriteFile(path, jpeg);
    SetFileTime(path, 1'700'000'000);
    const CPicture picture(path, "", CPicture::Thumbnails::Defer);
    EXPECT_EQ(picture.GetDateTaken(), "2021:07:14 09:30:05");
}

// Four pictures: two with EXIF dates (taken in an order unlike their names and file times),
// two without, whose file times stand in.
class SortKeys : public ::testing::Test {
protected:
    // Names, dates, times and sizes are chosen so that each key gives a different order; a sort by
    // the wrong key cannot pass by chance.
    SortKeys() {
        const auto pattern = fixtures::EncodeJpeg(fixtures::MakePattern(16, 16));
        Write("b.jpg", WithDateTaken(pattern, "2020:01:01 10:00:00"), 1'700'000'300, 3000);
        Write("c.jpg", WithDateTaken(pattern, "2019:06:30 12:00:00"), 1'700'000'100, 1000);
        Write("a.jpg", pattern, 1'700'000'200, 2000);
        Write("D.jpg", pattern, 1'700'000'000, 4000);
    }

    void Write(const std::string& name, std::vector<std::uint8_t> bytes, std::time_t time,
               std::size_t size) {
        ASSERT_LE(bytes.size(), size);
        bytes.resize(size, 0); // zeros past the end of the JPEG make the sizes
        const std::string path = dir.File(name);
        fixtures::WriteFile(path, bytes);
        SetFileTime(path, time);
        owned.push_back(std::make_unique<CPicture>(path, "", CPicture::Thumbnails::Defer));
        pictures.push_back(owned.back().get());
    }

    std::vector<std::string> Sorted(PictureOrder::SortOrder order) const {
        std::vector<std::string> names;
        // The positions index the pictures list, which keeps the order of the Write calls: b, c,
        // a, D. Ascending by name is therefore 2, 0, 1, 3.
        for (std::size_t position : PictureOrder::SortedPositions(pictures, order))
            names.push_back(pictures[position]->GetBaseName());
        return names;
    }

    TempDir dir;
    std::vector<std::unique_ptr<CPicture>> owned;
    std::vector<const CPicture*> pictures;
};

TEST_F(SortKeys, EachKeyInBothDirections) {
    using Key = PictureOrder::SortKey;
    using Names = std::vector<std::string>;
    std::tm local{};
    const std::time_t dTime = 1'700'000'000;
    ::localtime_r(&dTime, &local);
    // Without EXIF, the file's time stands in, in local time: 2023, after both camera dates.
    EXPECT_EQ(owned[3]->GetDateTaken().substr(0, 4), std::to_string(1900 + local.tm_year));
    EXPECT_EQ(owned[0]->GetDateTaken(), "2020:01:01 10:00:00");
    // D comes after c, so case does not count; by byte value the capital would be first.
    EXPECT_EQ(Sorted({Key::Name, false}), (Names{"a", "b", "c", "D"}));
    EXPECT_EQ(Sorted({Key::Name, true}), (Names{"D", "c", "b", "a"}));
    EXPECT_EQ(Sorted({Key::DateTaken, false}), (Names{"c", "b", "D", "a"}));
    EXPECT_EQ(Sorted({Key::DateTaken, true}), (Names{"a", "D", "b", "c"}));
    EXPECT_EQ(Sorted({Key::FileDate, false}), (Names{"D", "c", "a", "b"}));
    EXPECT_EQ(Sorted({Key::FileSize, false}), (Names{"c", "a", "b", "D"}));
    EXPECT_EQ(Sorted({Key::FileSize, true}), (Names{"D", "b", "a", "c"}));
}

TEST_F(SortKeys, EqualKeysGoByName) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "D.jpg"})
        SetFileTime(dir.File(name), 1'600'000'000);
    using Names = std::vector<std::string>;
    // The equal times were set after the pictures were made, and the sort must see them: the
    // fixture's own times would give D, c, a, b. Descending turns ties round too, so it is the
    // exact reverse of ascending.
    EXPECT_EQ(Sorted({PictureOrder::SortKey::FileDate, false}), (Names{"a", "b", "c", "D"}));
    EXPECT_EQ(Sorted({PictureOrder::SortKey::FileDate, true}), (Names{"D", "c", "b", "a"}));
}

TEST(SortOrderText, RoundTripsAndRefusesTheUnknown) {
    using Key = PictureOrder::SortKey;
    for (const auto& order :
         {PictureOrder::SortOrder{Key::Name, false}, PictureOrder::SortOrder{Key::DateTaken, true},
          PictureOrder::SortOrder{Key::FileDate, false},
          PictureOrder::SortOrder{Key::FileSize, true}})
        EXPECT_EQ(PictureOrder::FromText(PictureOrder::ToText(order)), order);
    EXPECT_EQ(PictureOrder::ToText({Key::DateTaken, true}), "date-descending");
    EXPECT_EQ(PictureOrder::FromText("colour"), std::nullopt);
    EXPECT_EQ(PictureOrder::FromText("-descending"), std::nullopt);
}

} // namespace
