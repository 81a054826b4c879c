// Motion Photos: the video a phone keeps at the end of a still, found from Google's XMP layout
// or Samsung's trailer, and a damaged offset told apart from a still.
#include "pictures/video/MotionPhoto.h"
#include "VelcatProcess.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The parts that the layouts are put together from. The tests use the byte vectors; the two files
// on disk only serve to make them.
struct MotionPhotoFiles {
    TempDir temp;
    std::vector<std::uint8_t> jpeg;
    std::vector<std::uint8_t> mp4;

    MotionPhotoFiles() {
        jpeg = fixtures::WriteJpeg(temp.File("still.jpg"), 64, 48);
        fixtures::VideoSpec spec;
        spec.seconds = 1;
        fixtures::WriteVideo(temp.File("motion.mp4"), spec);
        mp4 = fixtures::ReadFile(temp.File("motion.mp4"));
    }
};

// Samsung's layout: the still, the mark, the video, then the trailer's directory.
std::vector<std::uint8_t> SamsungLayout(const MotionPhotoFiles& files) {
    std::vector<std::uint8_t> bytes = files.jpeg;
    const std::string mark = "MotionPhoto_Data";
    // The length is given because the text holds zero bytes: 4 for SEFH, 4 in between and 4 for
    // SEFT make 12. Without it the string would end at the first zero.
    const std::string directory("SEFH\x6b\0\0\0SEFT", 12);
    bytes.insert(bytes.end(), mark.begin(), mark.end());
    bytes.insert(bytes.end(), files.mp4.begin(), files.mp4.end());
    bytes.insert(bytes.end(), directory.begin(), directory.end());
    return bytes;
}

TEST(MotionPhotoFind, FindsGooglesVideoAtTheEndByItsContainerItemLength) {
    MotionPhotoFiles files;
    const std::string path = files.temp.File("PXL_1.MP.jpg");
    fixtures::WriteMotionPhoto(path, files.jpeg, files.mp4);
    const auto bytes = fixtures::ReadFile(path);
    const MotionPhoto::Found found = MotionPhoto::Find(bytes);
    ASSERT_EQ(found.kind, MotionPhoto::Kind::Video);
    EXPECT_EQ(found.length, files.mp4.size());
    // Comparing from the offset to the end of the file checks that the video starts where it is
    // said to and that nothing follows it.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(found.offset),
                                        bytes.end()),
              files.mp4);
    // exiftool reads the same layout (its last directory item is the video).
    const fixtures::ExiftoolTags tags(path);
    EXPECT_EQ(tags.Get("XMP-GCamera:MotionPhoto"), "1");
    const auto semantics = tags.Values("XMP-Container:DirectoryItemSemantic");
    const auto lengths = tags.Values("XMP-Container:DirectoryItemLength");
    ASSERT_FALSE(semantics.empty());
    ASSERT_FALSE(lengths.empty());
    EXPECT_EQ(semantics.back(), "MotionPhoto");
    EXPECT_EQ(lengths.back(), std::to_string(files.mp4.size()));
}

TEST(MotionPhotoFind, ADamagedLengthIsNoVideo) {
    MotionPhotoFiles files;
    const std::string path = files.temp.File("PXL_2.MP.jpg");
    // Counted back from the end, a length 17 too large starts 17 bytes before the video's first
    // byte.
    fixtures::WriteMotionPhoto(path, files.jpeg, files.mp4, files.mp4.size() + 17);
    EXPECT_EQ(MotionPhoto::Find(fixtures::ReadFile(path)).kind, MotionPhoto::Kind::Damaged);
    // Longer than the whole file, so counting back would pass its beginning. The shift is done in
    // std::size_t because an int is too narrow for it.
    fixtures::WriteMotionPhoto(path, files.jpeg, files.mp4, std::size_t{1} << 40);
    EXPECT_EQ(MotionPhoto::Find(fixtures::ReadFile(path)).kind, MotionPhoto::Kind::Damaged);
}

TEST(MotionPhotoFind, FindsSamsungsVideoAfterItsMark) {
    MotionPhotoFiles files;
    const std::vector<std::uint8_t> bytes = SamsungLayout(files);
    const MotionPhoto::Found found = MotionPhoto::Find(bytes);
    ASSERT_EQ(found.kind, MotionPhoto::Kind::Video);
    // The mark's 16 characters are not part of the video, which starts right after them.
    EXPECT_EQ(found.offset, files.jpeg.size() + std::string("MotionPhoto_Data").size());
    // Here the video does not reach the end of the file: the 12 bytes of the directory after it
    // must not be counted in.
    EXPECT_EQ(found.length, files.mp4.size());
}

TEST(MotionPhotoFind, AStillIsNone) {
    MotionPhotoFiles files;
    EXPECT_EQ(MotionPhoto::Find(files.jpeg).kind, MotionPhoto::Kind::None);
}

// One way of laying out the file and whether the picture is then to be marked. The writers are
// plain function pointers, so the lambdas in the table cannot capture anything.
struct MarkRow {
    const char* name;
    // Writes the picture at the path.
    void (*write)(const MotionPhotoFiles& files, const std::string& path);
    bool motion;
};

// A damaged length gives no mark, just as a still does: Find tells the two apart, the mark does
// not.
const MarkRow kMarkRows[] = {
    {"GooglesLayout",
     [](const MotionPhotoFiles& files, const std::string& path) {
         fixtures::WriteMotionPhoto(path, files.jpeg, files.mp4);
     },
     true},
    {"SamsungsTrailer",
     [](const MotionPhotoFiles& files, const std::string& path) {
         fixtures::WriteFile(path, SamsungLayout(files));
     },
     true},
    {"ADamagedLength",
     [](const MotionPhotoFiles& files, const std::string& path) {
         fixtures::WriteMotionPhoto(path, files.jpeg, files.mp4, files.mp4.size() + 17);
     },
     false},
    {"AStill",
     [](const MotionPhotoFiles& files, const std::string& path) {
         fixtures::WriteFile(path, files.jpeg);
     },
     false},
};

class MotionPhotoMark : public testing::TestWithParam<MarkRow> {};

// What the list's Motion mark asks: told from the file's head and end before it is read whole.
TEST_P(MotionPhotoMark, ThePictureTellsAPlayableMotionPhoto) {
    const MotionPhotoFiles files;
    // The still gets the same name as the others, so the name alone cannot decide the answer.
    const std::string path = files.temp.File("PXL_1.MP.jpg");
    GetParam().write(files, path);
    const CPicture picture(path, "", CPicture::Thumbnails::Defer);
    EXPECT_EQ(picture.IsMotionPhoto(), GetParam().motion);
}

INSTANTIATE_TEST_SUITE_P(Rows, MotionPhotoMark, testing::ValuesIn(kMarkRows), RowName);

TEST(MotionPhotoList, VelcatMarksAMotionPhotoAndNotAStill) {
    MotionPhotoFiles files;
    // A folder of its own, because the still and the video the fixture wrote lie directly in temp
    // and would otherwise be in the catalogue too.
    const std::string dir = files.temp.File("album");
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
    fixtures::WriteMotionPhoto(dir + "/PXL_1.MP.jpg", files.jpeg, files.mp4);
    fixtures::WriteJpeg(dir + "/still.jpg", 32, 32);
    const auto updated = RunVelcat({"update", dir});
    ASSERT_TRUE(updated.Succeeded()) << updated.Describe();
    const auto listed = RunVelcat({"list", "--json", dir});
    ASSERT_TRUE(listed.Succeeded()) << listed.Describe();
    // The text searched for runs from the thumbnail's name into the fields after it, which ties
    // the mark to this picture and not to some other entry.
    EXPECT_NE(listed.output.find("PXL_1.MP_THUMB400.jpg\",\"format\":\"jpeg\",\"motion\":true,"),
              std::string::npos)
        << listed.output;
    // For a still the rating follows the format at once: the motion field is left out, not written
    // as false.
    EXPECT_NE(listed.output.find("still_THUMB400.jpg\",\"format\":\"jpeg\",\"rating\""),
              std::string::npos)
        << listed.output;
}

} // namespace
