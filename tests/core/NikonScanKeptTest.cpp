// Nikon Scan, the software of Nikon's film scanners, keeps its settings in a directory of the
// Nikon maker note (tag 0x0e10), whose offsets count from the maker note's own TIFF header: a
// turn or a caption write must leave the maker note where it lies, so that exiftool and exiv2
// read every value of it as before and exiftool warns of nothing.
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/turns/LosslessTransform.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "support/TiffFixtures.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using fixtures::Entry;

using namespace fixtures::tiff_types;

// The maker note as Nikon lays out its third kind: "Nikon\0", the version 2.10, then a TIFF
// block of its own (big-endian, as Nikon writes it) with the maker note's version and the Nikon
// Scan directory: the film type and the gains lie outside it.
std::vector<std::uint8_t> NikonMakerNote() {
    fixtures::TiffWriter note(true);
    const std::uint32_t scanAt = 8 + 2 + 2 * 12 + 4;
    const std::uint32_t scanEntries = 6;
    const std::uint32_t filmTypeAt = scanAt + 2 + scanEntries * 12 + 4;
    const std::string filmType("Color Negative\0", 15);
    const std::uint32_t masterGainAt = filmTypeAt + 16;
    const std::uint32_t colorGainAt = masterGainAt + 8;
    note.AddIfd({{0x0001, kUndefined, 4, 0x30323130}, {0x0e10, kLong, 1, scanAt}});
    note.AddIfd({{0x0002, kAscii, static_cast<std::uint32_t>(filmType.size()), filmTypeAt},
                 {0x0040, kAscii, 4, 0x4F666600}, // "Off"
                 {0x0041, kShort, 1, 14},
                 {0x0050, kSignedRational, 1, masterGainAt},
                 {0x0051, kSignedRational, 3, colorGainAt},
                 {0x0060, kLong, 1, 1}});
    note.AppendText(filmType);
    note.AppendBytes(1, 0);
    for (const std::uint32_t value : {5u, 4u, 100u, 100u, 110u, 100u, 90u, 100u})
        note.AppendLong(value);
    std::vector<std::uint8_t> bytes = {'N', 'i', 'k', 'o', 'n', 0, 2, 0x10, 0, 0};
    bytes.insert(bytes.end(), note.Bytes().begin(), note.Bytes().end());
    return bytes;
}

// EXIF as Nikon Scan writes it into a scan (little-endian here, so that the maker note's own
// byte order differs from the block's): the make and model, and the EXIF IFD with the picture's
// size and the maker note.
std::vector<std::uint8_t> ScannerExif(int width, int height) {
    fixtures::TiffWriter tiff(false);
    const std::string make("NIKON\0", 6);
    const std::string model("Nikon SUPER COOLSCAN 5000 ED\0", 29);
    const std::uint32_t makeAt = 8 + 2 + 3 * 12 + 4;
    const std::uint32_t exifIfdAt = makeAt + 6 + 30;
    const std::uint32_t noteAt = exifIfdAt + 2 + 3 * 12 + 4;
    const std::vector<std::uint8_t> note = NikonMakerNote();
    tiff.AddIfd({{0x010F, kAscii, 6, makeAt},
                 {0x0110, kAscii, 29, makeAt + 6},
                 {0x8769, kLong, 1, exifIfdAt}});
    tiff.AppendText(make + model);
    tiff.AppendBytes(1, 0);
    EXPECT_EQ(tiff.AddIfd({{0xA002, kLong, 1, static_cast<std::uint32_t>(width)},
                           {0xA003, kLong, 1, static_cast<std::uint32_t>(height)},
                           {0x927C, kUndefined, static_cast<std::uint32_t>(note.size()), noteAt}}),
              exifIfdAt);
    tiff.AppendText(std::string(note.begin(), note.end()));
    return tiff.Bytes();
}

std::multimap<std::string, std::string> InGroup(const fixtures::ExiftoolTags& tags,
                                                const std::string& group) {
    std::multimap<std::string, std::string> found;
    for (const auto& [tag, value] : tags.All()) {
        if (tag.starts_with(group + ":"))
            found.emplace(tag, value);
    }
    return found;
}

struct ChangeRow {
    const char* name;
    int width;
    int height;
    // What Vel does to the file; true when it did it.
    std::function<bool(const std::string& path)> change;
};

bool Turn(const std::string& path, Transformation transformation) {
    RecordingPrompt prompt;
    const bool turned = LosslessTransform::ApplyOrReport(path, transformation);
    EXPECT_TRUE(prompt.Texts().empty()) << prompt.Texts()[0];
    return turned;
}

// Whole MCUs move their blocks; a picture of part MCUs is turned by the EXIF orientation, which
// the scan does not have yet: IFD0 grows by the tag. A caption goes into EXIF, IPTC and XMP.
const ChangeRow kChanges[] = {
    {"BlocksMovedRotate90", 64, 48,
     [](const std::string& path) { return Turn(path, Transformation::Rotate90); }},
    {"BlocksMovedRotate180", 64, 48,
     [](const std::string& path) { return Turn(path, Transformation::Rotate180); }},
    {"BlocksMovedMirror", 64, 48,
     [](const std::string& path) { return Turn(path, Transformation::FlipX); }},
    {"OrientationAddedRotate90", 61, 45,
     [](const std::string& path) { return Turn(path, Transformation::Rotate90); }},
    {"CaptionWritten", 64, 48,
     [](const std::string& path) {
         return PictureMetadata::WriteDescription(path, "Chain Bridge at dusk").outcome ==
                PictureMetadata::Outcome::Written;
     }},
};

class NikonScanKept : public testing::TestWithParam<ChangeRow> {};

TEST_P(NikonScanKept, ExiftoolAndExiv2ReadEveryValueAfterwards) {
    const ChangeRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.File("scan.jpg");
    fixtures::WriteFile(path,
                        fixtures::WithExif(fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90),
                                           ScannerExif(64, 48)));
    const fixtures::ExiftoolTags before(path);
    const auto scan = InGroup(before, "NikonScan");
    ASSERT_EQ(before.Get("NikonScan:FilmType"), "Color Negative");
    ASSERT_EQ(before.Get("NikonScan:MasterGain"), "1.25");
    ASSERT_EQ(before.Get("NikonScan:ColorGain"), "1.00 1.10 0.90");
    ASSERT_EQ(before.Get("NikonScan:BitDepth"), "14");
    ASSERT_TRUE(before.Values("ExifTool:Warning").empty()) << before.Values("ExifTool:Warning")[0];
    const std::vector<std::string> exiv2Keys = {"Exif.Nikon3.Version", "Exif.Nikon3.ScanIFD"};
    std::vector<std::vector<std::string>> exiv2Before;
    for (const std::string& key : exiv2Keys)
        exiv2Before.push_back(fixtures::Exiv2FileValues(path, key));
    ASSERT_EQ(exiv2Before[0], std::vector<std::string>{"2.10"});

    ASSERT_TRUE(row.change(path));
    const fixtures::ExiftoolTags after(path);
    EXPECT_EQ(InGroup(after, "NikonScan"), scan);
    EXPECT_EQ(InGroup(after, "Nikon"), InGroup(before, "Nikon"));
    EXPECT_TRUE(after.Values("ExifTool:Warning").empty()) << after.Values("ExifTool:Warning")[0];
    for (std::size_t i = 0; i < exiv2Keys.size(); ++i)
        EXPECT_EQ(fixtures::Exiv2FileValues(path, exiv2Keys[i]), exiv2Before[i]) << exiv2Keys[i];
}

INSTANTIATE_TEST_SUITE_P(Rows, NikonScanKept, testing::ValuesIn(kChanges), RowName);

} // namespace
