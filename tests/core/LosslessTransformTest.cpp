#include "pictures/LosslessTransform.h"
#include "JpegCoefficients.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

using fixtures::Subsampling;

std::set<std::string> Entries(const std::string& directory) {
    std::set<std::string> names;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(Transformation, KeepsTheValuesOfTheImagingInterface) {
    static_assert(static_cast<int>(Transformation::Rotate90) == 13);
    static_assert(static_cast<int>(Transformation::Rotate180) == 14);
    static_assert(static_cast<int>(Transformation::Rotate270) == 15);
    static_assert(static_cast<int>(Transformation::FlipX) == 16);
    static_assert(static_cast<int>(Transformation::FlipY) == 17);
}

TEST(LosslessTransform, ReplacesTheFileKeepingItsPermissions) {
    TempDir dir;
    RecordingPrompt prompt;
    const std::string path = dir.File("picture.jpg");
    const auto original = fixtures::WriteJpeg(path, 64, 48);
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(LosslessTransform::ApplyOrReport(path, Transformation::Rotate90));
    EXPECT_TRUE(prompt.Texts().empty());
    const auto turned = JpegCoefficients::Read(fixtures::ReadFile(path));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width, 48);
    EXPECT_EQ(turned->height, 64);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"picture.jpg"});
}

TEST(LosslessTransform, ReadOnlyImageIsRefusedWithOneMessage) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    const auto original = fixtures::WriteJpeg(path, 64, 48);
    CPicture picture(path, "");
    const auto before = Entries(dir.Path());
    fixtures::MakeReadOnly(path);
    RecordingPrompt prompt;
    picture.Rotate90();
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Could not rotate file: " + path +
                                                       "\n\nFile is read-only."});
    EXPECT_EQ(fixtures::ReadFile(path), original);
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_EQ(ModeOf(path), 0444u);
}

TEST(LosslessTransform, FailuresLeaveTheFileAndTellTheUser) {
    TempDir dir;
    const auto whole = fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90, Subsampling::S420);
    TempDir scratch;
    fixtures::WriteSimpleGif(scratch.File("a.gif"), 20, 10);
    // Colour numbers up to 15 under a table of 4 colours: a copy could not keep them.
    const auto colours =
        fixtures::CutGlobalColourTable(fixtures::ReadFile(scratch.File("a.gif")), 4);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Transformation transformation;
        const char* verb;
        const char* reason; // nullptr: the library's own words
    } cases[] = {
        {"truncated.jpg",
         {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)},
         Transformation::Rotate90,
         "rotate",
         nullptr},
        {"truncated-flip.jpg",
         {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)},
         Transformation::FlipX,
         "flip",
         nullptr},
        {"cut.gif", {'G', 'I', 'F', '8', '9', 'a', 10, 0}, Transformation::FlipY, "flip", nullptr},
        {"colours.gif", colours, Transformation::Rotate90, "rotate",
         "The GIF file cannot be turned without changing it: a frame uses colour numbers that its "
         "colour table cannot hold."},
        {"notes.jpg",
         {'h', 'e', 'l', 'l', 'o'},
         Transformation::Rotate180,
         "rotate",
         "The file holds no picture Vel can read."},
        // A start of image with no marker after it is not taken for a JPEG.
        {"two-bytes.jpg",
         {0xFF, 0xD8, 0x00, 0x00},
         Transformation::Rotate90,
         "rotate",
         "The file holds no picture Vel can read."},
        {"gif-version.gif",
         {'G', 'I', 'F', '8', '8', 'a', 10, 0},
         Transformation::FlipX,
         "flip",
         "The file holds no picture Vel can read."},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        fixtures::WriteFile(path, c.bytes);
        RecordingPrompt prompt;
        EXPECT_FALSE(LosslessTransform::ApplyOrReport(path, c.transformation));
        ASSERT_EQ(prompt.Texts().size(), 1u) << c.name;
        const std::string head = std::string("Could not ") + c.verb + " file: " + path + "\n\n";
        EXPECT_EQ(prompt.Texts()[0].substr(0, head.size()), head);
        EXPECT_GT(prompt.Texts()[0].size(), head.size()) << c.name;
        if (c.reason) {
            EXPECT_EQ(prompt.Texts()[0], head + c.reason);
        }
        EXPECT_EQ(fixtures::ReadFile(path), c.bytes) << c.name;
    }
    std::set<std::string> names;
    for (const auto& c : cases)
        names.insert(c.name);
    EXPECT_EQ(Entries(dir.Path()), names);
}

TEST(LosslessTransform, MissingFileIsReportedInTheWordsOfTheFileMessages) {
    TempDir dir;
    RecordingPrompt prompt;
    const std::string path = dir.File("gone.jpg");
    EXPECT_FALSE(LosslessTransform::ApplyOrReport(path, Transformation::Rotate270));
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Could not rotate file: " + path + "\n\nFile not found."});
}

TEST(LosslessTransform, GifStaysGifUnderItsOwnName) {
    TempDir dir;
    RecordingPrompt prompt;
    const std::string path = dir.File("anim.gif");
    fixtures::WriteSimpleGif(path, 20, 10);
    CPicture picture(path, "");
    for (const auto step : {&CPicture::Rotate90, &CPicture::FlipX, &CPicture::Rotate180}) {
        (picture.*step)();
        const auto bytes = fixtures::ReadFile(path);
        ASSERT_GE(bytes.size(), 6u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GIF8");
    }
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"anim.gif", "THUMB100", "THUMB400"}));
}

TEST(LosslessTransform, ThumbnailsAndTheImageFollowInTheSameSecond) {
    TempDir dir;
    RecordingPrompt prompt;
    const std::string path = dir.File("landscape.jpg");
    fixtures::WriteJpeg(path, 640, 480);
    if (!Image::FromFile(path)->IsValid())
        GTEST_SKIP() << "needs the JPEG decoder";
    CPicture picture(path, "");
    const ImageLease before = picture.LeaseImage();
    EXPECT_EQ(before->GetWidth(), 640);
    // The thumbnails were written in this second, and so is the turned image: equal times
    // count as stale, so both are made again.
    picture.Rotate90();
    EXPECT_FALSE(picture.IsImageLoaded());
    const struct {
        const char* kind;
        int width;
        int height;
    } thumbnails[] = {{CPicture::kThumb100, 100, 133}, {CPicture::kThumb400, 400, 533}};
    for (const auto& thumbnail : thumbnails) {
        auto image = Image::FromFile(picture.GetThumbFullPath(thumbnail.kind));
        EXPECT_EQ(image->GetWidth(), thumbnail.width) << thumbnail.kind;
        EXPECT_EQ(image->GetHeight(), thumbnail.height) << thumbnail.kind;
    }
    ASSERT_TRUE(picture.GetListBitmap());
    EXPECT_EQ(picture.GetListBitmap()->height, 133);
    const ImageLease after = picture.LeaseImage();
    EXPECT_EQ(after->GetWidth(), 480);
    EXPECT_EQ(after->GetHeight(), 640);
    EXPECT_TRUE(prompt.Texts().empty());
}

} // namespace
