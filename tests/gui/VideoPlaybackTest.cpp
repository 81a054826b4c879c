/*
 * Plays small generated videos in a real image window and checks how the canvas, the player and
 * the slideshow timers hand over to each other. A test writes its files, scans the directory, and
 * opens a viewer on one picture in the fixture's MDI area. Loading and starting a video take time
 * in Qt Multimedia's backend, so such states are awaited with Eventually, while pausing is checked
 * at once.
 */
#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/VideoFixtures.h"
#include "views/CImageViewer.h"
#include "views/PictureCanvas.h"
#include "views/Resource.h"
#include "views/VideoPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMediaPlayer>

#include <gtest/gtest.h>

#include <cstdio>

// A video in the image window: its representative frame until it plays, Space playing and
// pausing it through Qt Multimedia, mute, and a turn refused; a Motion Photo's video played from
// the still's file.
namespace {

// Lets the player's backend work until the condition holds, for at most ten seconds.
template <typename Condition> bool Eventually(Condition condition) {
    QElapsedTimer waited;
    waited.start();
    // The condition is asked before any waiting, so one that already holds returns at once. Each
    // round handles events for at most 20 ms.
    while (!condition() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition that came true in the last round still counts.
    return condition();
}

// Sends the key straight to the given widget, whatever has the keyboard focus, so a test chooses
// whether the canvas or the player receives it.
void PressSpace(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(widget, &press);
}

class VideoPlayback : public ::testing::Test {
protected:
    // The area is shown before any viewer is opened, because a widget inside a hidden parent does
    // not count as visible and the isVisible checks would fail.
    VideoPlayback() {
        area.resize(800, 600);
        area.show();
        QCoreApplication::processEvents();
    }
    QMdiArea area;
};

TEST_F(VideoPlayback, SpacePlaysAndPausesTheVideoWithItsLengthShownAndMute) {
    GuiCatalogue catalogue({});
    fixtures::WriteJpeg(catalogue.dir.File("photo.jpg"), 80, 60);
    fixtures::WriteVideo(catalogue.dir.File("clip.mp4"));
    // Scanned after the files are written; the catalogue starts out empty and learns of them here.
    catalogue.doc.ScanDirectory();
    CPicture* video = catalogue.Picture("clip");
    ASSERT_NE(video, nullptr);
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, catalogue.doc, video, QSize(400, 400)));
    VideoPlayer* player = viewer->GetVideoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    EXPECT_TRUE(viewer->GetCanvas()->isVisible());
    // The representative frame, drawn when the window is.
    viewer->grab();
    EXPECT_FALSE(viewer->GetCanvas()->GetDecodedSize().isEmpty());
    // The length stays 0 until the backend has loaded the file, so the time text can be compared
    // only after this wait. The backend's error text is shown if it fails.
    ASSERT_TRUE(Eventually([&] { return player->GetPlayer()->duration() > 0; }))
        << player->GetPlayer()->errorString().toStdString();
    EXPECT_EQ(player->GetTimeText(), "0:00 / 0:02");

    // The canvas lies over the player until the video plays, so the first Space goes there. Once
    // it is hidden, the next goes to the player.
    PressSpace(viewer->GetCanvas());
    ASSERT_TRUE(Eventually([&] { return player->IsPlaying(); }));
    EXPECT_FALSE(viewer->GetCanvas()->isVisible());
    PressSpace(player);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetPlayer()->playbackState(), QMediaPlayer::PausedState);

    EXPECT_FALSE(player->IsMuted());
    player->SetMuted(true);
    EXPECT_TRUE(player->IsMuted());

    // Full screen shows the representative frame; back in the window it lies above the player.
    PressSpace(player);
    // The video must be playing again before full screen is entered, or the stopped state checked
    // next would prove nothing.
    ASSERT_TRUE(Eventually([&] { return player->IsPlaying(); }));
    viewer->EnterFullScreen();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(viewer->GetCanvas()->isVisible());
    viewer->LeaveFullScreen();
    // Index 0 means that the canvas is back in its first place in the window's layout, before the
    // player.
    EXPECT_EQ(viewer->layout()->indexOf(viewer->GetCanvas()), 0);
    EXPECT_TRUE(viewer->GetCanvas()->isVisible());
}

TEST_F(VideoPlayback, SteppingToAPictureHidesThePlayerAndATurnIsRefused) {
    GuiCatalogue catalogue({});
    fixtures::WriteJpeg(catalogue.dir.File("photo.jpg"), 80, 60);
    fixtures::WriteVideo(catalogue.dir.File("clip.mp4"));
    catalogue.doc.ScanDirectory();
    CPicture* video = catalogue.Picture("clip");
    ASSERT_NE(video, nullptr);
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, catalogue.doc, video, QSize(400, 400)));
    viewer->GetCommands().Run(ID_IMAGE_ROTATE90);
    // Exactly one message: the turn is refused with an explanation and not silently ignored.
    ASSERT_EQ(catalogue.prompt.Texts().size(), 1u);
    EXPECT_NE(catalogue.prompt.Texts()[0].find("Vel does not turn videos"), std::string::npos)
        << catalogue.prompt.Texts()[0];

    viewer->StepPicture(CImageViewer::Step::Next);
    ASSERT_EQ(viewer->GetPicture(), catalogue.Picture("photo"));
    // The viewer keeps its player when it steps to a still and merely hides it.
    EXPECT_FALSE(viewer->GetVideoPlayer()->isVisible());
    EXPECT_TRUE(viewer->GetCanvas()->isVisible());
}

TEST_F(VideoPlayback, TheSlideshowPlaysAVideoToItsEndBeforeGoingOn) {
    GuiCatalogue catalogue({});
    fixtures::WriteJpeg(catalogue.dir.File("photo.jpg"), 80, 60);
    fixtures::VideoSpec spec;
    // One second, so that the video can end well within the ten seconds Eventually waits.
    spec.seconds = 1;
    fixtures::WriteVideo(catalogue.dir.File("clip.mp4"), spec);
    catalogue.doc.ScanDirectory();
    CImageViewer* viewer =
        ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("clip"), QSize(400, 400)));
    viewer->StartSlideshow();
    VideoPlayer* player = viewer->GetVideoPlayer();
    ASSERT_TRUE(Eventually([&] { return player->IsPlaying(); }));
    // The timer that moves to the next picture rests while a video plays; if it ran, it could cut
    // the video short.
    EXPECT_FALSE(viewer->GetSlideshowTimer().isActive());
    // Its frames are drawn on the full screen.
    EXPECT_TRUE(viewer->GetCanvas()->isVisible());
    // Nothing is pressed here: reaching the end of the video is what moves the slideshow on, and
    // the still is timed by the slideshow timer again.
    ASSERT_TRUE(Eventually([&] { return viewer->GetPicture() == catalogue.Picture("photo"); }));
    EXPECT_TRUE(viewer->GetSlideshowTimer().isActive());
    EXPECT_FALSE(player->IsPlaying());
    viewer->LeaveFullScreen();
}

TEST_F(VideoPlayback, AMotionPhotoPlaysItsVideoFromTheFileAndADamagedOneSaysSo) {
    GuiCatalogue catalogue({});
    // The still and the video are first written as files of their own just to get their bytes,
    // which are then joined into Motion Photos.
    const auto jpeg = fixtures::WriteJpeg(catalogue.dir.File("still.tmp"), 64, 48);
    fixtures::VideoSpec spec;
    spec.seconds = 1;
    fixtures::WriteVideo(catalogue.dir.File("motion.tmp.mp4"), spec);
    const auto mp4 = fixtures::ReadFile(catalogue.dir.File("motion.tmp.mp4"));
    // The separate video is removed before the scan, which would otherwise find it beside the
    // Motion Photos.
    ASSERT_EQ(std::remove(catalogue.dir.File("motion.tmp.mp4").c_str()), 0);
    fixtures::WriteMotionPhoto(catalogue.dir.File("PXL_1.MP.jpg"), jpeg, mp4);
    // The last argument is nine more than the video's size, for example 1009 for 1000 bytes. This
    // is the file whose video must be reported as damaged below.
    fixtures::WriteMotionPhoto(catalogue.dir.File("PXL_2.MP.jpg"), jpeg, mp4, mp4.size() + 9);
    catalogue.doc.ScanDirectory();
    // The file's bytes before playing; they are compared afterwards to show that playing leaves
    // the picture file unchanged.
    const auto before = fixtures::ReadFile(catalogue.dir.File("PXL_1.MP.jpg"));

    CImageViewer* viewer = ViewerOf(
        OpenViewerFrame(area, catalogue.doc, catalogue.Picture("PXL_1.MP"), QSize(400, 400)));
    VideoPlayer* player = viewer->GetVideoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    ASSERT_TRUE(Eventually([&] { return player->GetPlayer()->duration() > 0; }))
        << player->GetPlayer()->errorString().toStdString();
    EXPECT_EQ(player->GetTimeText(), "0:00 / 0:01");
    PressSpace(viewer->GetCanvas());
    ASSERT_TRUE(Eventually([&] { return player->IsPlaying(); }));
    PressSpace(player);
    EXPECT_EQ(fixtures::ReadFile(catalogue.dir.File("PXL_1.MP.jpg")), before);

    viewer->StepPicture(CImageViewer::Step::Next);
    // The player pointer is used again after the step, since the viewer keeps the same player for
    // the next picture.
    ASSERT_EQ(viewer->GetPicture(), catalogue.Picture("PXL_2.MP"));
    EXPECT_TRUE(player->isVisible());
    // The message takes the place of the time, in the label with the object name "time". The
    // player stays visible so that it can be read.
    EXPECT_EQ(player->findChild<QLabel*>("time")->text(),
              "The video in this Motion Photo is damaged.");
    PressSpace(viewer->GetCanvas());
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VideoPlayback, TheSlideshowGoesOnAtItsVideoLimit) {
    GuiCatalogue catalogue({});
    fixtures::WriteJpeg(catalogue.dir.File("photo.jpg"), 80, 60);
    fixtures::VideoSpec spec;
    spec.width = 64;
    spec.height = 48;
    // Far longer than the wait below: only the limit can end it in time.
    spec.seconds = 30;
    fixtures::WriteVideo(catalogue.dir.File("clip.mp4"), spec);
    catalogue.doc.ScanDirectory();
    // Set before the slideshow starts. The limit belongs to the class and not to one viewer, so it
    // is given without an object.
    CImageViewer::SetSlideshowVideoLimit(1);
    CImageViewer* viewer =
        ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("clip"), QSize(400, 400)));
    viewer->StartSlideshow();
    VideoPlayer* player = viewer->GetVideoPlayer();
    ASSERT_TRUE(Eventually([&] { return player->IsPlaying(); }));
    EXPECT_TRUE(viewer->GetSlideshowVideoTimer().isActive());
    // The limit is given in seconds and the timer runs in milliseconds, so 1 becomes 1000.
    EXPECT_EQ(viewer->GetSlideshowVideoTimer().interval(), 1000);
    ASSERT_TRUE(Eventually([&] { return viewer->GetPicture() == catalogue.Picture("photo"); }));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(viewer->GetSlideshowTimer().isActive());
    viewer->LeaveFullScreen();
    // Set to 0 at the end because the value is shared by all viewers and would otherwise carry
    // over into later tests.
    CImageViewer::SetSlideshowVideoLimit(0);
}

TEST_F(VideoPlayback, ALivePhotoShowsItsStillAndPlaysItsVideoWhenAsked) {
    GuiCatalogue catalogue({});
    const std::string id = "5A1C6A3E-3F7B-4C56-9D0E-1F2A3B4C5D6E";
    // Both files get the same identifier, which marks them as the two halves of one Live Photo.
    fixtures::WriteLivePhoto(catalogue.dir.File("IMG_0001.JPG"), catalogue.dir.File("IMG_0001.MOV"),
                             id, id);
    catalogue.doc.ScanDirectory();
    // Two files but one picture: the movie is joined to the still and not listed beside it.
    ASSERT_EQ(catalogue.doc.GetPictures().size(), 1u);
    CImageViewer* viewer = ViewerOf(
        OpenViewerFrame(area, catalogue.doc, catalogue.Picture("IMG_0001"), QSize(400, 400)));
    VideoPlayer* player = viewer->GetVideoPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    // The player reads the movie file itself, unlike a Motion Photo, whose video lies inside the
    // picture file.
    EXPECT_EQ(player->GetPlayer()->source().toLocalFile().toStdString(),
              catalogue.dir.File("IMG_0001.MOV"));
    EXPECT_TRUE(viewer->GetCaptionText().endsWith("IMG_0001.JPG + IMG_0001.MOV"))
        << viewer->GetCaptionText().toStdString();
    // The still until the motion is asked for.
    EXPECT_TRUE(viewer->GetCanvas()->isVisible());
    EXPECT_FALSE(player->IsPlaying());
    ASSERT_TRUE(Eventually([&] { return player->GetPlayer()->duration() > 0; }))
        << player->GetPlayer()->errorString().toStdString();
    PressSpace(viewer->GetCanvas());
    ASSERT_TRUE(Eventually([&] { return player->IsPlaying(); }));
    PressSpace(player);
    EXPECT_FALSE(player->IsPlaying());
}

} // namespace
