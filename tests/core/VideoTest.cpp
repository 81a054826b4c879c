// Videos as catalogue items: told from their content, measured and thumbnailed from one frame
// through FFmpeg, turned by the track's rotation, described in a sidecar, never turned or
// written into, and no crash or thumbnail from a cut or hostile file.
#include "catalogue/DirectoryScan.h"
#include "catalogue/SharedBaseNames.h"
#include "pictures/ImageFormats.h"
#include "pictures/imaging/Image.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/turns/LosslessTransform.h"
#include "pictures/video/VideoContainers.h"
#include "pictures/video/VideoImage.h"
#include "pictures/video/VideoReader.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/ScopedPixelBudget.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct Rgb {
    int r, g, b;
};

// Takes a position as fractions of the picture, 0 to 1, so one test point fits any size. Scaling
// by the side less one keeps 1.0 on the last pixel instead of one past it. The image must not be
// empty, which callers assert first.
Rgb PixelAt(const RgbImage& image, double x, double y) {
    const int column = static_cast<int>(x * (image.width - 1));
    const int row = static_cast<int>(y * (image.height - 1));
    // Rows are packed without padding, three bytes to a pixel. In a 100 by 75 thumbnail the point
    // (0.1, 0.5) is column 9, row 37, so its red is at (37 * 100 + 9) * 3 = 11127.
    const std::size_t at = (static_cast<std::size_t>(row) * image.width + column) * 3;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// The limits are loose because lossy coding, colour conversion and scaling all shift a pure colour
// a little. Black fails as well, since blue must exceed 180.
bool IsBlue(Rgb pixel) {
    return pixel.b > 180 && pixel.r < 80 && pixel.g < 80;
}

bool IsRed(Rgb pixel) {
    return pixel.r > 180 && pixel.b < 80 && pixel.g < 80;
}

// Keeps the leading share of the file, rounded down to whole bytes: 0.5 of 1001 bytes leaves 500.
// The share must lie between 0 and 1, as a larger one would pad the file with zeros.
void Truncate(const std::string& path, double keptShare) {
    auto bytes = fixtures::ReadFile(path);
    bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * keptShare));
    // The unnamed stream is closed at the end of this statement, so the shortened file is complete
    // on disk when the caller opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Each container and codec a phone or camera writes, as the ffmpeg command makes it.
struct VideoRow {
    const char* name;
    const char* file;
    // The encoder is ffmpeg's name for what makes the stream; codec below is the text the camera
    // record must show for it. The two differ even for one format, as libx264 and H.264 do.
    const char* encoder;
    const char* container;
    const char* codec;
};

// The expected container is the name Vel gives it, which need not be the extension: clip.m2ts must
// be reported as mts.
const VideoRow kVideoRows[] = {
    {"H264InMp4", "clip.mp4", "libx264", "mp4", "H.264"},
    {"HevcInMov", "clip.mov", "libx265", "mov", "HEVC"},
    {"H264In3gp", "clip.3gp", "libx264", "3gp", "H.264"},
    {"H264InMatroska", "clip.mkv", "libx264", "mkv", "H.264"},
    {"Vp9InWebM", "clip.webm", "libvpx-vp9", "webm", "VP9"},
    {"Mpeg4InAvi", "clip.avi", "mpeg4", "avi", "MPEG4"},
    {"H264InTransportStream", "clip.m2ts", "libx264", "mts", "H.264"},
};

class VideoFormats : public testing::TestWithParam<VideoRow> {};

TEST_P(VideoFormats, AreToldFromTheContentMeasuredAndThumbnailed) {
    const VideoRow& row = GetParam();
    // Builds of ffmpeg differ in the encoders they include, so a missing one skips the row instead
    // of failing it.
    if (!fixtures::HasVideoEncoder(row.encoder))
        GTEST_SKIP() << "ffmpeg has no " << row.encoder;
    TempDir temp;
    const std::string path = temp.File(row.file);
    fixtures::VideoSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.encoder = row.encoder;
    fixtures::WriteVideo(path, spec);

    EXPECT_TRUE(DirectoryScan::IsPictureName(row.file));
    const auto head = ImageFormats::ReadHead(path);
    // Both sniffers work from the same leading bytes and are not given the file name. The first
    // has to say that this is a video at all, the second which container it is.
    EXPECT_EQ(ImageFormats::Sniff(head), ImageFormat::Video);
    ASSERT_TRUE(VideoContainers::Sniff(head));
    EXPECT_STREQ(VideoContainers::Name(*VideoContainers::Sniff(head)), row.container);

    const auto image = Image::FromFile(path);
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), 320);
    EXPECT_EQ(image->GetHeight(), 240);
    // 100 by 75 has the proportions of the 320 by 240 frame, so the colours stay at the same
    // fractions of the width.
    const RgbImage thumbnail = image->MakeThumbnail(100, 75);
    ASSERT_FALSE(thumbnail.IsEmpty());
    // Blue fills the left half of the frame and red the right. Points near the outer edges stay
    // clear of the middle, where scaling blends the two colours.
    EXPECT_TRUE(IsBlue(PixelAt(thumbnail, 0.1, 0.5)));
    EXPECT_TRUE(IsRed(PixelAt(thumbnail, 0.9, 0.5)));

    const auto record = PictureMetadata::ReadCameraRecord(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->duration, "0:02");
    EXPECT_EQ(record->codec, row.codec);
}

// RowName supplies the last part of each test's name. Googletest accepts only letters, digits and
// underscores there and needs the names unique, which binds the name given to a new row.
INSTANTIATE_TEST_SUITE_P(Rows, VideoFormats, testing::ValuesIn(kVideoRows), RowName);

// A phone records portrait video as landscape with a turn in the track header: the left half
// of the stored frame is shown at the top after a quarter turn clockwise.
struct TurnRow {
    const char* name;
    const char* encoder;
    int rotation;
    int shownWidth;
    int shownHeight;
    // Points in the picture as shown, after the turn, as fractions for PixelAt. One must be blue
    // and the other red, which tells a turn from its opposite; the size alone could not.
    double blueX, blueY, redX, redY;
};

// The stored frame is 320 by 240 with blue on the left. Turned 90 degrees clockwise it is 240 by
// 320 with blue at the top, hence y 0.1; at 270 blue is at the bottom, and at 180 the size stays
// and blue moves to the right.
const TurnRow kTurnRows[] = {
    {"H264QuarterTurn", "libx264", 90, 240, 320, 0.5, 0.1, 0.5, 0.9},
    {"H264HalfTurn", "libx264", 180, 320, 240, 0.9, 0.5, 0.1, 0.5},
    {"H264ThreeQuarterTurn", "libx264", 270, 240, 320, 0.5, 0.9, 0.5, 0.1},
    {"HevcQuarterTurn", "libx265", 90, 240, 320, 0.5, 0.1, 0.5, 0.9},
};

class VideoTurns : public testing::TestWithParam<TurnRow> {};

TEST_P(VideoTurns, ShowTheFrameTurnedByTheTrackRotation) {
    const TurnRow& row = GetParam();
    if (!fixtures::HasVideoEncoder(row.encoder))
        GTEST_SKIP() << "ffmpeg has no " << row.encoder;
    TempDir temp;
    const std::string path = temp.File("portrait.mov");
    fixtures::VideoSpec spec;
    spec.encoder = row.encoder;
    spec.rotation = row.rotation;
    fixtures::WriteVideo(path, spec);

    const auto image = Image::FromFile(path);
    ASSERT_TRUE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), row.shownWidth);
    EXPECT_EQ(image->GetHeight(), row.shownHeight);
    // Scales the shown size so that its 320 side becomes 100: a quarter turn asks for 75 by 100, a
    // half turn for 100 by 75.
    const RgbImage thumbnail =
        image->MakeThumbnail(row.shownWidth * 100 / 320, row.shownHeight * 100 / 320);
    ASSERT_FALSE(thumbnail.IsEmpty());
    EXPECT_TRUE(IsBlue(PixelAt(thumbnail, row.blueX, row.blueY)));
    EXPECT_TRUE(IsRed(PixelAt(thumbnail, row.redX, row.redY)));
    // The pixels for viewing are asked for apart from the thumbnail, so the turn has to reach them
    // too. Unturned pixels would have their sides swapped for the quarter turns.
    const RgbImage* shown = image->GetPixels(row.shownWidth, row.shownHeight);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, row.shownWidth);
    EXPECT_EQ(shown->height, row.shownHeight);
}

INSTANTIATE_TEST_SUITE_P(Rows, VideoTurns, testing::ValuesIn(kTurnRows), RowName);

TEST(VideoThumbnail, SkipsTheBlackFramesAtTheStart) {
    TempDir temp;
    const std::string path = temp.File("fade.mp4");
    fixtures::VideoSpec spec;
    spec.seconds = 3;
    // The first second is black, so a thumbnail of the very first frame would fail both colour
    // checks below.
    spec.blackSeconds = 1;
    fixtures::WriteVideo(path, spec);
    const RgbImage thumbnail = Image::FromFile(path)->MakeThumbnail(100, 75);
    ASSERT_FALSE(thumbnail.IsEmpty());
    EXPECT_TRUE(IsBlue(PixelAt(thumbnail, 0.1, 0.5)));
    EXPECT_TRUE(IsRed(PixelAt(thumbnail, 0.9, 0.5)));
}

TEST(VideoThumbnail, OfAVideoBlankThroughoutIsItsFirstFrame) {
    TempDir temp;
    const std::string path = temp.File("dark.mp4");
    fixtures::VideoSpec spec;
    spec.seconds = 0.2;
    // The black lasts longer than the clip's 0.2 seconds, so no frame with colour exists to be
    // found. The search for one must then fall back to a black frame instead of returning nothing.
    spec.blackSeconds = 2;
    fixtures::WriteVideo(path, spec);
    const RgbImage thumbnail = Image::FromFile(path)->MakeThumbnail(100, 75);
    ASSERT_FALSE(thumbnail.IsEmpty());
    const Rgb pixel = PixelAt(thumbnail, 0.5, 0.5);
    // Pure black sums to 0. The limit leaves about 20 a channel for what coding and colour
    // conversion add.
    EXPECT_LT(pixel.r + pixel.g + pixel.b, 60);
}

TEST(VideoThumbnail, IsRefusedWhenTheFrameExceedsThePixelBudget) {
    TempDir temp;
    const std::string path = temp.File("wide.mp4");
    fixtures::VideoSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.seconds = 0.5;
    fixtures::WriteVideo(path, spec);
    // One pixel less than the 307200 of the frame. The 100 by 75 thumbnail would fit easily, so it
    // is the source frame that counts against the budget. The object is named so that the budget
    // lasts to the end of the test.
    const ScopedPixelBudget budget(640 * 480 - 1);
    const auto image = Image::FromFile(path);
    ASSERT_TRUE(image->IsValid());
    EXPECT_TRUE(image->MakeThumbnail(100, 75).IsEmpty());
    // A refusal by the budget must not be reported as a lack of memory. The image also stays
    // valid, since its size is known without decoding a frame.
    EXPECT_FALSE(image->RanOutOfMemory());
}

// Cut and hostile files: no thumbnail, no crash, each within the time bound.
struct BadVideoRow {
    const char* name;
    // Whether the index is written ahead of the frames. It decides what a cut at the end destroys:
    // the frames, or the index itself.
    bool indexFirst;
    double keptShare;
};

const BadVideoRow kBadVideoRows[] = {
    // The sample table survives at the front; the frames it names are gone.
    {"CutAfterItsIndex", true, 0.5},
    // The index was to come at the end: what is left is frames nothing names.
    {"CutBeforeItsIndex", false, 0.6},
    {"OnlyItsFileTypeBox", true, 0.004},
};

// The plain tests below use the same suite name. These rows run under the prefix Rows, as
// Rows/BadVideos, so the two groups stay apart in googletest.
class BadVideos : public testing::TestWithParam<BadVideoRow> {};

TEST_P(BadVideos, GetNoThumbnail) {
    const BadVideoRow& row = GetParam();
    TempDir temp;
    const std::string path = temp.File("cut.mp4");
    fixtures::VideoSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.seconds = 4;
    spec.indexFirst = row.indexFirst;
    fixtures::WriteVideo(path, spec);
    Truncate(path, row.keptShare);
    // Even the shortest cut must still be told as a video. Otherwise the empty thumbnail below
    // could come from an unknown format, without the video reader ever being tried.
    ASSERT_EQ(ImageFormats::SniffFile(path), ImageFormat::Video);
    EXPECT_TRUE(Image::FromFile(path)->MakeThumbnail(100, 75).IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rows, BadVideos, testing::ValuesIn(kBadVideoRows), RowName);

TEST(BadVideos, AReaderPastItsDeadlineGivesUp) {
    TempDir temp;
    const std::string path = temp.File("clip.mp4");
    fixtures::WriteVideo(path);
    // A deadline of now has passed by the time it is checked, so even opening a sound file must
    // give nothing.
    EXPECT_EQ(VideoReader::Open(path, VideoReader::Clock::now()), nullptr);
    const auto reader =
        VideoReader::Open(path, VideoReader::Clock::now() + std::chrono::seconds(1));
    ASSERT_NE(reader, nullptr);
    // The deadline is the reader's for all it does: a frame asked for after it comes to nothing.
    std::this_thread::sleep_until(VideoReader::Clock::now() + std::chrono::seconds(1));
    // The reader was opened in time and the file is sound, so the deadline alone can explain the
    // missing frame.
    EXPECT_FALSE(reader->FrameAt(0, 32, 24, Image::GetPixelBudget()));
}

TEST(VideoSize, WidensNonSquarePixels) {
    TempDir temp;
    const std::string path = temp.File("anamorphic.mp4");
    fixtures::VideoSpec spec;
    // Shown 8:3 from 4:3 pixels: each pixel twice as wide as it is tall.
    spec.extra = {"-aspect", "8:3"};
    fixtures::WriteVideo(path, spec);
    const auto image = Image::FromFile(path);
    // The height stays and the width grows: 240 * 8 / 3 = 640, twice the 320 stored.
    EXPECT_EQ(image->GetWidth(), 640);
    EXPECT_EQ(image->GetHeight(), 240);
}

TEST(BadVideos, NoiseAfterAFileTypeBoxGetsNoThumbnail) {
    TempDir temp;
    const std::string path = temp.File("noise.mov");
    // A box of 20 bytes, 0x14, its size first and then its type. The literal is split because the
    // f of ftyp would be read as another digit of the hex escape, and the length is given because
    // the zero bytes would end the string early.
    std::string bytes("\0\0\0\x14"
                      "ftypqt  \0\0\0\0qt  ",
                      20);
    // Noise that is the same on every run: the bytes begin 0, 138, 25. The largest product, 4999 *
    // 7919, still fits an int.
    for (int at = 0; at < 5000; ++at)
        bytes += static_cast<char>((at * 7919) % 251);
    std::ofstream(path, std::ios::binary) << bytes;
    const auto image = Image::FromFile(path);
    EXPECT_FALSE(image->IsValid());
    EXPECT_TRUE(image->MakeThumbnail(100, 75).IsEmpty());
}

TEST(VideoRecord, ReadsTheContainersDateAndPlace) {
    TempDir temp;
    const std::string path = temp.File("walk.mp4");
    fixtures::WriteVideo(path, {.extra = {"-metadata", "creation_time=2024-05-01T10:20:30Z",
                                          "-metadata", "location=+48.8577+002.2950/"}});
    const auto record = PictureMetadata::ReadCameraRecord(path);
    ASSERT_TRUE(record);
    // The time is kept as the file gives it, in UTC, with the T turned into a space and the Z
    // dropped. This file has no local date to prefer.
    EXPECT_EQ(record->dateTaken, "2024-05-01 10:20:30");
    ASSERT_TRUE(record->position);
    EXPECT_DOUBLE_EQ(record->position->latitude, 48.8577);
    EXPECT_DOUBLE_EQ(record->position->longitude, 2.2950);
}

TEST(VideoRecord, PrefersApplesLocalCreationDateAndNamesTheCamera) {
    TempDir temp;
    const std::string path = temp.File("IMG_0002.MOV");
    fixtures::VideoSpec spec;
    // Without this flag ffmpeg's MOV writer drops keys it has no fixed place for, and the
    // com.apple entries below would not reach the file.
    spec.extra = {"-movflags", "use_metadata_tags",
                  "-metadata", "creation_time=2024-05-01T10:20:30Z",
                  "-metadata", "com.apple.quicktime.creationdate=2024-05-01T12:20:30+0200",
                  "-metadata", "com.apple.quicktime.make=Apple",
                  "-metadata", "com.apple.quicktime.model=iPhone 15",
                  "-metadata", "com.apple.quicktime.location.ISO6709=-33.8568+151.2153+010.000/"};
    fixtures::WriteVideo(path, spec);
    const auto record = PictureMetadata::ReadCameraRecord(path);
    ASSERT_TRUE(record);
    // Both dates name the same instant, 12:20:30 at +0200 being 10:20:30 in UTC. The local one is
    // preferred, as the clock showed it, and its offset is dropped.
    EXPECT_EQ(record->dateTaken, "2024-05-01 12:20:30");
    EXPECT_EQ(record->camera, "Apple iPhone 15");
    ASSERT_TRUE(record->position);
    // The location text runs latitude, longitude, height, each opened by its sign. The third
    // number, the height, must not disturb the first two.
    EXPECT_DOUBLE_EQ(record->position->latitude, -33.8568);
    EXPECT_DOUBLE_EQ(record->position->longitude, 151.2153);
}

TEST(VideoDurationText, IsMinutesAndSecondsOrHours) {
    EXPECT_EQ(VideoImage::DurationText(0.4), "0:00");
    // Rounded to the nearest second, with a half going up. Minutes are padded to two digits only
    // when hours come before them: 3723 is 3600 + 2 * 60 + 3, so 1:02:03.
    EXPECT_EQ(VideoImage::DurationText(12.5), "0:13");
    EXPECT_EQ(VideoImage::DurationText(62), "1:02");
    EXPECT_EQ(VideoImage::DurationText(3723), "1:02:03");
}

TEST(VideoFiles, AreNeverWrittenIntoTheirDescriptionGoesToASidecar) {
    TempDir temp;
    const std::string path = temp.File("IMG_0001.MOV");
    fixtures::WriteVideo(path);
    const auto bytes = fixtures::ReadFile(path);

    EXPECT_EQ(PictureMetadata::PlaceFor(ImageFormat::Video), PictureMetadata::Place::Sidecar);
    const auto written = PictureMetadata::WriteDescription(path, "Harbour at dusk");
    EXPECT_EQ(written.outcome, PictureMetadata::Outcome::Written);
    // The suffix follows the whole file name, so a photo IMG_0001.JPG in the same folder would
    // have a sidecar of its own.
    EXPECT_EQ(written.file, temp.File("IMG_0001.MOV.xmp"));
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
    const std::string sidecars[] = {PictureMetadata::SidecarPath(path)};
    EXPECT_EQ(PictureMetadata::ReadDescription(path, sidecars), "Harbour at dusk");
}

TEST(VideoFiles, RefuseATurnWithAMessageAndStayAsTheyAre) {
    TempDir temp;
    const std::string path = temp.File("clip.mp4");
    fixtures::WriteVideo(path);
    const auto bytes = fixtures::ReadFile(path);
    // It has to exist before the call: the prompt is not passed in, yet it receives the message.
    RecordingPrompt prompt;
    EXPECT_FALSE(LosslessTransform::ApplyOrReport(path, Transformation::Rotate90));
    ASSERT_EQ(prompt.Texts().size(), 1u);
    EXPECT_EQ(prompt.Texts()[0], "Could not rotate file: " + path +
                                     "\n\nVel does not turn videos: a video file is never "
                                     "written into. The file is left as it is.");
    EXPECT_EQ(fixtures::ReadFile(path), bytes);
}

// The name that comes first keeps the plain base name. The last row swaps the order, so an answer
// of true regardless of the arguments would fail.
TEST(VideoFiles, ClaimASharedBaseNameAfterEveryPictureType) {
    EXPECT_TRUE(SharedBaseNames::ComesFirst("IMG_1", ".HEIC", "IMG_1", ".MOV"));
    EXPECT_TRUE(SharedBaseNames::ComesFirst("IMG_1", ".jxl", "IMG_1", ".mp4"));
    EXPECT_FALSE(SharedBaseNames::ComesFirst("IMG_1", ".MP4", "IMG_1", ".JPG"));
}

} // namespace
