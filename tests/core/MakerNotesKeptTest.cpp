// A camera's maker note is a block of its own inside EXIF whose offsets count from the TIFF
// header, laid out as only its maker knows: a caption written into the picture must leave every
// byte it points at where it was, so that exiftool reads the same values, and no new warning,
// before and after.
#include "pictures/metadata/PictureMetadata.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "support/TiffFixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::Entry;

using namespace fixtures::tiff_types;

// EXIF as a Sanyo camera writes it, after the published layout exiftool reads: IFD0 with the
// make, the model, an optional description and the EXIF IFD; that IFD with the maker note, which
// is "SANYO\0\1\0" and an IFD whose SpecialMode (three LONGs) lies outside it, at an offset
// counted from the TIFF header. exiv2 knows no Sanyo notes, so they are only bytes to it.
std::vector<std::uint8_t> SanyoExif(bool bigEndian, const std::string& description) {
    fixtures::TiffWriter tiff(bigEndian);
    const std::string make("SANYO\0", 6);
    const std::string model("VPC-SX550\0", 10);
    const std::string text = description.empty() ? "" : description + '\0';
    const auto size = [](const std::string& bytes) {
        return static_cast<std::uint32_t>(bytes.size());
    };
    const std::uint32_t ifd0Count = description.empty() ? 3 : 4;
    const std::uint32_t makeAt = 8 + 2 + ifd0Count * 12 + 4;
    const std::uint32_t textAt = makeAt + size(make) + size(model);
    const std::uint32_t exifIfdAt = textAt + size(text) + size(text) % 2;
    const std::uint32_t noteAt = exifIfdAt + 2 + 12 + 4;
    const std::uint32_t noteSize = 8 + 2 + 3 * 12 + 4;
    const std::uint32_t specialModeAt = noteAt + noteSize;

    std::vector<Entry> ifd0;
    if (!description.empty())
        ifd0.push_back({0x010E, kAscii, size(text), textAt});
    ifd0.push_back({0x010F, kAscii, size(make), makeAt});
    ifd0.push_back({0x0110, kAscii, size(model), makeAt + size(make)});
    ifd0.push_back({0x8769, kLong, 1, exifIfdAt});
    tiff.AddIfd(ifd0);
    tiff.AppendText(make + model + text);
    tiff.AppendBytes(size(text) % 2, 0);
    EXPECT_EQ(tiff.AddIfd({{0x927C, kUndefined, noteSize + 12, noteAt}}), exifIfdAt);
    tiff.AppendText(std::string("SANYO\0\1\0", 8));
    tiff.AddIfd(
        {{0x0200, kLong, 3, specialModeAt}, {0x0201, kShort, 1, 0x0105}, {0x0202, kShort, 1, 2}});
    EXPECT_EQ(tiff.Bytes().size(), specialModeAt);
    for (const std::uint32_t value : {0u, 3u, 2u})
        tiff.AppendLong(value);
    return tiff.Bytes();
}

// Every tag exiftool reads but those a caption write may change: the families' descriptions,
// IPTC, XMP and the file's own size and dates.
std::multimap<std::string, std::string> Kept(const fixtures::ExiftoolTags& tags) {
    std::multimap<std::string, std::string> kept;
    for (const auto& [tag, value] : tags.All()) {
        const bool changes = tag.starts_with("System:") || tag.starts_with("XMP") ||
                             tag.starts_with("IPTC") || tag == "IFD0:ImageDescription" ||
                             tag == "ExifTool:ExifToolVersion" || tag == "File:CurrentIPTCDigest";
        if (!changes)
            kept.emplace(tag, value);
    }
    return kept;
}

struct MakerNoteRow {
    const char* name;
    bool bigEndian;
    std::string oldDescription;
    std::string text;
};

class MakerNotesKept : public testing::TestWithParam<MakerNoteRow> {};

TEST_P(MakerNotesKept, ExiftoolReadsTheSameValuesAndNoNewWarning) {
    const MakerNoteRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.File("sanyo.jpg");
    fixtures::WriteFile(path,
                        fixtures::WithExif(fixtures::EncodeJpeg(fixtures::MakePattern(32, 24), 90),
                                           SanyoExif(row.bigEndian, row.oldDescription)));
    const fixtures::ExiftoolTags before(path);
    ASSERT_EQ(before.Get("Sanyo:SanyoQuality"), "Fine/High");
    ASSERT_TRUE(before.Get("Sanyo:SpecialMode"));
    ASSERT_TRUE(before.Values("ExifTool:Warning").empty());

    ASSERT_EQ(PictureMetadata::WriteDescription(path, row.text).outcome,
              PictureMetadata::Outcome::Written);
    const fixtures::ExiftoolTags after(path);
    EXPECT_EQ(Kept(after), Kept(before));
    EXPECT_TRUE(after.Values("ExifTool:Warning").empty()) << after.Values("ExifTool:Warning")[0];
    const bool ascii = std::all_of(row.text.begin(), row.text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    EXPECT_EQ(after.Get("IFD0:ImageDescription"), ascii ? std::optional(row.text) : std::nullopt);
    EXPECT_EQ(after.Get("XMP-dc:Description"), row.text);
}

const MakerNoteRow kMakerNoteRows[] = {
    {"AddedIntel", false, "", "Harbour at dawn"},
    {"AddedMotorola", true, "", "Harbour at dawn"},
    {"LongerThanTheOld", false, "Old", "A description longer than the old one"},
    {"ShorterThanTheOld", true, "An old description, long", "Short one"},
    {"NonAsciiRemovesTheOld", false, "Old words",
     "Stra\xC3\x9F"
     "e"},
};
INSTANTIATE_TEST_SUITE_P(Rows, MakerNotesKept, testing::ValuesIn(kMakerNoteRows), RowName);

} // namespace
