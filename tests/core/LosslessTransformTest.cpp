/*
 * Turns picture files on disk and checks what is left there and what the user is told. The turns
 * go in through LosslessTransform::ApplyOrReport or through CPicture, while a RecordingPrompt
 * collects the messages. A success must replace the contents under the same name without a
 * message; a refusal or failure must give one message and leave the bytes and the directory
 * listing as they were. Each file test works in its own TempDir, so Entries can reveal a temporary
 * file left behind. The last test adds what CPicture keeps besides the file: thumbnails, list
 * bitmap and loaded image.
 */
#include "pictures/turns/LosslessTransform.h"
#include "JpegCoefficients.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

using fixtures::Subsampling;

std::set<std::string> Entries(const std::string& directory) {
    std::set<std::string> names;
    // A directory that cannot be opened gives an empty set. Apart from the two standard entries,
    // names with a leading dot are included, so a hidden temporary file would show up too.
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
    // The field also holds the file type: a plain file with mode 0640 reads as 0100640, and the
    // mask leaves 0640.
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
    // The frame itself must have its sides swapped. A turn recorded in the tag alone would still
    // read 64 by 48.
    EXPECT_EQ(turned->width, 48);
    EXPECT_EQ(turned->height, 64);
    // 0640 differs from 0644 and 0600, the usual modes of new files, so a replacement that did not
    // take over the old mode would be noticed.
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"picture.jpg"});
}

TEST(LosslessTransform, ReadOnlyImageIsRefusedWithOneMessage) {
    TempDir dir;
    const std::string path = dir.File("picture.jpg");
    const auto original = fixtures::WriteJpeg(path, 64, 48);
    CPicture picture(path, "");
    // Taken after CPicture is built, as a picture can put thumbnail entries beside its file, and
    // those must not count as changes made by the turn.
    const auto before = Entries(dir.Path());
    // Replacing a file by renaming needs write permission on the directory, not on the file, so
    // the system alone would not stop the turn. The refusal has to come from a look at the file's
    // own mode.
    fixtures::MakeReadOnly(path);
    RecordingPrompt prompt;
    picture.Rotate90();
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Could not rotate file: " + path +
                                                       "\n\nFile is read-only."});
    EXPECT_EQ(fixtures::ReadFile(path), original);
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_EQ(ModeOf(path), 0444u);
}

using Bytes = std::vector<std::uint8_t>;

// Every format is turned by replacing its file, so every one is refused alike while the file
// lacks its owner-write bit, in the turn's own verb; before, a refused turn said "Could not
// delete file".
struct ReadOnlyTurnRow {
    const char* name;
    const char* file;
    std::function<Bytes()> bytes;
    Transformation transformation;
    // The word expected in the message: rotate for the quarter and half turns, flip for the
    // mirrors.
    const char* verb;
};

const ReadOnlyTurnRow kReadOnlyTurnRows[] = {
    {"JpegFlipped", "picture.jpg",
     [] { return fixtures::EncodeJpeg(fixtures::MakePattern(64, 48)); }, Transformation::FlipX,
     "flip"},
    {"GifRotated", "picture.gif",
     [] {
         // WriteSimpleGif writes to a path, so the bytes take a detour through a second directory.
         // In the test's own directory a.gif would appear in the listings that are compared.
         TempDir scratch;
         fixtures::WriteSimpleGif(scratch.File("a.gif"), 20, 10);
         return fixtures::ReadFile(scratch.File("a.gif"));
     },
     Transformation::Rotate90, "rotate"},
    {"PngFlipped", "picture.png",
     [] { return fixtures::EncodePng(fixtures::QuartersWithAlpha(30, 20)); }, Transformation::FlipY,
     "flip"},
    {"WebPRotated", "picture.webp",
     [] { return fixtures::EncodeWebP(fixtures::QuartersWithAlpha(30, 20)); },
     Transformation::Rotate270, "rotate"},
};

class ReadOnlyTurn : public testing::TestWithParam<ReadOnlyTurnRow> {};

TEST_P(ReadOnlyTurn, IsRefusedInItsOwnVerbAndChangesNothing) {
    const ReadOnlyTurnRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.File(row.file);
    const Bytes original = row.bytes();
    fixtures::WriteFile(path, original);
    CPicture picture(path, "");
    const auto before = Entries(dir.Path());
    fixtures::MakeReadOnly(path);
    RecordingPrompt prompt;
    EXPECT_FALSE(picture.SaveTransformed(row.transformation));
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{std::string("Could not ") + row.verb + " file: " + path +
                                       "\n\nFile is read-only."});
    EXPECT_EQ(fixtures::ReadFile(path), original);
    EXPECT_EQ(Entries(dir.Path()), before);
    EXPECT_EQ(ModeOf(path), 0444u);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadOnlyTurn, testing::ValuesIn(kReadOnlyTurnRows), RowName);

Bytes HalfAJpeg() {
    const auto whole = fixtures::EncodeJpeg(fixtures::MakePattern(64, 48), 90, Subsampling::S420);
    // The first half keeps the start of image, so the content still looks like a JPEG, but one
    // that ends too early.
    return {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)};
}

// Colour numbers up to 15 under a table of 4 colours: a copy could not keep them.
Bytes GifWithTooFewColours() {
    TempDir scratch;
    fixtures::WriteSimpleGif(scratch.File("a.gif"), 20, 10);
    // A table of 4 covers the colour numbers 0 to 3, so pixels with the numbers 4 to 15 have no
    // entry.
    return fixtures::CutGlobalColourTable(fixtures::ReadFile(scratch.File("a.gif")), 4);
}

struct FailedTurnRow {
    const char* name;
    const char* file;
    std::function<Bytes()> bytes;
    Transformation transformation;
    const char* verb;
    const char* reason; // nullptr: the library's own words
};

const char* const kNoPicture = "The file holds no picture Vel can read.";

// The leading bytes decide the format, not the file name: text named .jpg gets the kNoPicture
// message. GIF89a with two more bytes counts as a GIF that breaks off after its width, while
// GIF88a is no known version and gets kNoPicture.
const FailedTurnRow kFailedTurnRows[] = {
    {"TruncatedJpeg", "truncated.jpg", HalfAJpeg, Transformation::Rotate90, "rotate", nullptr},
    {"TruncatedJpegFlipped", "truncated-flip.jpg", HalfAJpeg, Transformation::FlipX, "flip",
     nullptr},
    {"CutGif", "cut.gif", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 10, 0}; },
     Transformation::FlipY, "flip", nullptr},
    {"GifColoursBeyondItsTable", "colours.gif", GifWithTooFewColours, Transformation::Rotate90,
     "rotate",
     "The GIF file cannot be turned without changing it: a frame uses colour numbers that its "
     "colour table cannot hold."},
    {"TextNamedJpg", "notes.jpg",
     [] {
         return Bytes{'h', 'e', 'l', 'l', 'o'};
     },
     Transformation::Rotate180, "rotate", kNoPicture},
    // A start of image with no marker after it is not taken for a JPEG.
    {"StartOfImageWithoutMarker", "two-bytes.jpg",
     [] {
         return Bytes{0xFF, 0xD8, 0x00, 0x00};
     },
     Transformation::Rotate90, "rotate", kNoPicture},
    {"GifOfUnknownVersion", "gif-version.gif",
     [] { return Bytes{'G', 'I', 'F', '8', '8', 'a', 10, 0}; }, Transformation::FlipX, "flip",
     kNoPicture},
};

class FailedTurn : public testing::TestWithParam<FailedTurnRow> {};

TEST_P(FailedTurn, LeavesTheFileAndTellsTheUser) {
    const FailedTurnRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.File(row.file);
    const Bytes bytes = row.bytes();
    fixtures::WriteFile(path, bytes);
    RecordingPrompt prompt;
    EXPECT_FALSE(LosslessTransform::ApplyOrReport(path, row.transformation));
    // Fatal because the lines below read the first message. It also rules out a second one.
    ASSERT_EQ(prompt.Texts().size(), 1u);
    const std::string head = std::string("Could not ") + row.verb + " file: " + path + "\n\n";
    EXPECT_EQ(prompt.Texts()[0].substr(0, head.size()), head);
    // Some reason must follow the heading, even where its wording is the library's and cannot be
    // compared.
    EXPECT_GT(prompt.Texts()[0].size(), head.size());
    if (row.reason) {
        EXPECT_EQ(prompt.Texts()[0], head + row.reason);
    }
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{row.file});
}

INSTANTIATE_TEST_SUITE_P(Files, FailedTurn, testing::ValuesIn(kFailedTurnRows), RowName);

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
    // The steps share one file and one CPicture, so each step after the first turns the output of
    // the step before it.
    for (const auto step : {&CPicture::Rotate90, &CPicture::FlipX, &CPicture::Rotate180}) {
        (picture.*step)();
        const auto bytes = fixtures::ReadFile(path);
        // Guards the iterator arithmetic below. Only four characters are compared there, so GIF87a
        // and GIF89a both pass.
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
    // The turn must drop the loaded image even though the lease taken before it is still held.
    // Otherwise a later lease could hand out the old 640 by 480 picture.
    EXPECT_FALSE(picture.IsImageLoaded());
    // The turned picture is 480 by 640, so a thumbnail's height is its width * 640 / 480: 100
    // gives 133.3, in whole pixels 133, and 400 gives 533.3, so 533.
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
    // The list bitmap must follow the turn as well, with the same height as the thumbnail 100
    // pixels wide. The pointer is tested first because the next line dereferences it.
    ASSERT_TRUE(picture.GetListBitmap());
    EXPECT_EQ(picture.GetListBitmap()->height, 133);
    const ImageLease after = picture.LeaseImage();
    EXPECT_EQ(after->GetWidth(), 480);
    EXPECT_EQ(after->GetHeight(), 640);
    EXPECT_TRUE(prompt.Texts().empty());
}

} // namespace
