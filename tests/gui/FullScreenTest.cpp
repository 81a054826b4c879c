/*
 * Tests the image window filling the screen and the slide show that runs there, driven through a
 * started shell by keys and menu commands. ShownCatalogue opens three pictures and an image window
 * on one of them; keys go to the main window first and, once the screen is filled, to the separate
 * full-screen window. The tests step the slide show by calling its tick directly and so never wait
 * for the interval. Settings are checked by restarting the shell and reading them again.
 */
#include "GuiCatalogue.h"
#include "ShellFixture.h"

#include "app/WindowNavigator.h"
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "views/CImageViewer.h"
#include "views/CVelView.h"
#include "views/PictureCanvas.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Needs a shell that has been started. The first picture is given by base name, so b stands for
// b.jpg.
struct ShownCatalogue {
    ShownCatalogue(ShellFixture& shell, const std::string& first)
        : onDisk({"a.jpg", "b.jpg", "c.jpg"}) {
        doc = shell.Open(onDisk.FilePath());
        frame = shell.Frame().GetNavigator().OpenImageFrame(*doc, *doc->FindPicture(first));
        viewer = qobject_cast<CImageViewer*>(frame->GetViewWidget());
    }
    // Asks the viewer each time, because stepping changes the picture within the same window.
    std::string Shown() const { return viewer->GetPicture()->GetBaseName(); }

    CatalogueOnDisk onDisk;
    CVelDoc* doc = nullptr;
    CChildFrame* frame = nullptr;
    CImageViewer* viewer = nullptr;
};

// The full-screen window, active as the window manager makes it, so keys go to it.
QWidget* ActiveScreen(CImageViewer* viewer) {
    // Gives null both when there is no full-screen window and when it did not become active, so
    // one ASSERT in the caller covers both before any key is sent.
    QWidget* screen = viewer->GetFullScreenWindow();
    if (!screen)
        return nullptr;
    screen->activateWindow();
    ProcessEvents();
    return QApplication::activeWindow() == screen ? screen : nullptr;
}

TEST(FullScreen, F11ShowsThePictureAloneOnBlackAndEscapeBringsItBack) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    // Filling the screen, as when the user lets fit enlarge (the small fixture would not).
    const EnlargingFit enlarging;
    ShownCatalogue shown(shell, "b");
    PictureCanvas* canvas = shown.viewer->GetCanvas();
    // The full-screen window does not exist yet, so this key goes to the main window.
    QTest::keyClick(&shell.Frame(), Qt::Key_F11);
    ASSERT_TRUE(shown.viewer->IsFullScreen());
    QWidget* screen = ActiveScreen(shown.viewer);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isFullScreen());
    // The canvas itself moves into the full-screen window; after Escape its parent must be the
    // viewer again.
    EXPECT_EQ(canvas->window(), screen);
    EXPECT_TRUE(shell.Checked(ID_VIEW_FULL_SCREEN));
    // The picture fills the screen one way, with black around it the other.
    const QImage shot = screen->grab().toImage();
    const QRect picture(canvas->GetPlacement().x, canvas->GetPlacement().y,
                        canvas->GetPlacement().width, canvas->GetPlacement().height);
    EXPECT_TRUE(picture.width() == screen->width() || picture.height() == screen->height());
    // Picks a point in the middle of a black band. A picture that starts at x 200 is probed at x
    // 100, half way down; one that starts at x 0 is probed above it, at half its y.
    const QPoint corner = picture.x() > 0 ? QPoint(picture.x() / 2, shot.height() / 2)
                                          : QPoint(shot.width() / 2, picture.y() / 2);
    EXPECT_EQ(QColor(shot.pixel(corner * shot.devicePixelRatio())), QColor(Qt::black));

    // Its keys are the image window's: the next picture, in place.
    QTest::keyClick(screen, Qt::Key_PageDown);
    EXPECT_EQ(shown.Shown(), "c");
    EXPECT_TRUE(shown.viewer->IsFullScreen());
    // Zooming out ends the fit, which shows that the zoom keys work here too.
    QTest::keyClick(screen, Qt::Key_Minus);
    EXPECT_FALSE(canvas->IsFitted());

    QTest::keyClick(screen, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_FALSE(shown.viewer->IsFullScreen());
    EXPECT_EQ(canvas->parentWidget(), shown.viewer);
    // The image window stays on the picture reached in full screen, c, and does not go back to b.
    EXPECT_EQ(shown.frame->windowTitle(), "c");
    EXPECT_FALSE(shell.Checked(ID_VIEW_FULL_SCREEN));
    // The keys come back to the image window's main window, with no window manager's help.
    EXPECT_EQ(QApplication::activeWindow(), &shell.Frame());
    EXPECT_TRUE(canvas->hasFocus());
}

TEST(FullScreen, ThePointerAndTheCaptionHideWhileStill) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    ShownCatalogue shown(shell, "a");
    shown.doc->DescribePicture(shown.doc->FindPicture("b"), "The harbour\nat dawn");
    PictureCanvas* canvas = shown.viewer->GetCanvas();
    QLabel* caption = canvas->GetCaptionLabel();
    // Called directly instead of waiting for the pointer to rest.
    canvas->HidePointerIfStill();
    EXPECT_FALSE(canvas->IsPointerHidden()) << "only in full screen";
    EXPECT_FALSE(caption->isVisible()) << "the status bar says it in a window";
    shown.viewer->EnterFullScreen();
    ProcessEvents();
    EXPECT_TRUE(caption->isVisible());
    // Picture a has no description, so the caption ends with the file name and no separator
    // follows it.
    EXPECT_EQ(caption->text(), "1 of 3  ·  a.jpg");
    shown.viewer->StepPicture(CImageViewer::Step::Next);
    // The line break in the description becomes a space, which keeps the caption on one line.
    EXPECT_EQ(caption->text(), "2 of 3  ·  b.jpg  ·  The harbour at dawn");
    // Where it stands: inside the screen, at the bottom.
    EXPECT_TRUE(canvas->viewport()->rect().contains(caption->geometry()));
    EXPECT_GT(caption->geometry().top(), canvas->viewport()->height() / 2);
    canvas->HidePointerIfStill();
    EXPECT_TRUE(canvas->IsPointerHidden());
    EXPECT_FALSE(caption->isVisible());
    EXPECT_EQ(canvas->viewport()->cursor().shape(), Qt::BlankCursor);
    // Sent straight to the viewport, so the real pointer need not move; a single move brings back
    // both pointer and caption.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20),
                     canvas->viewport()->mapToGlobal(QPointF(20, 20)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(canvas->viewport(), &move);
    EXPECT_FALSE(canvas->IsPointerHidden());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_NE(canvas->viewport()->cursor().shape(), Qt::BlankCursor);
    shown.viewer->LeaveFullScreen();
    EXPECT_FALSE(canvas->IsPointerHidden());
    EXPECT_FALSE(caption->isVisible());
    // Back in the list, the picture looked at last is the one selected and current.
    auto* list =
        qobject_cast<CVelView*>(shell.Frame().GetFrames(*shown.doc).front()->GetViewWidget());
    ASSERT_NE(list, nullptr);
    // The viewer started on a and stepped to b, so the list has to follow to b and select nothing
    // else.
    ASSERT_EQ(list->GetSelectedPictures().size(), 1u);
    EXPECT_EQ(list->GetSelectedPictures().front()->GetBaseName(), "b");
    EXPECT_EQ(list->GetModel()->PictureOfRow(list->GetSelectionModel()->currentIndex().row()),
              shown.doc->FindPicture("b"));
}

TEST(Slideshow, PlaysTheCatalogueRoundFromThePicturePausesAndEnds) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    ShownCatalogue shown(shell, "b");
    QTest::keyClick(&shell.Frame(), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(shown.viewer->IsSlideshowRunning());
    EXPECT_TRUE(shown.viewer->IsFullScreen());
    EXPECT_TRUE(shown.viewer->GetSlideshowTimer().isActive());
    // In milliseconds; this is the interval used when the settings hold none.
    EXPECT_EQ(shown.viewer->GetSlideshowTimer().interval(), 4000);
    EXPECT_TRUE(shell.Checked(ID_VIEW_SLIDESHOW));

    std::vector<std::string> played;
    // Four ticks from b give c, a, b, c: after the last picture the show goes on with the first.
    for (int tick = 0; tick < 4; ++tick) {
        shown.viewer->OnSlideshowTick();
        played.push_back(shown.Shown());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"c", "a", "b", "c"}));
    EXPECT_TRUE(shown.viewer->WasDecodedAhead());

    QWidget* screen = ActiveScreen(shown.viewer);
    ASSERT_NE(screen, nullptr);
    // The same key pauses and resumes.
    QTest::keyClick(screen, Qt::Key_Space);
    EXPECT_TRUE(shown.viewer->IsSlideshowPaused());
    QTest::keyClick(screen, Qt::Key_Space);
    EXPECT_FALSE(shown.viewer->IsSlideshowPaused());

    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_FALSE(shown.viewer->IsSlideshowRunning());
    EXPECT_FALSE(shown.viewer->IsFullScreen());
    EXPECT_FALSE(shown.viewer->GetSlideshowTimer().isActive());
    // The last tick ended on c, and leaving the show keeps that picture in the window.
    EXPECT_EQ(shown.frame->windowTitle(), "c");
}

TEST(Slideshow, TheIntervalIsASetting) {
    ShellFixture shell;
    // Stored in seconds and used in milliseconds, so 1.5 becomes 1500. It is written before the
    // shell starts, and the temporary QSettings writes its value out when it is destroyed at the
    // end of the statement.
    QSettings(CVelApp::kOrganisation, CVelApp::kApplication).setValue("SlideshowInterval", 1.5);
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(CImageViewer::GetSlideshowInterval(), 1500);
    ShownCatalogue shown(shell, "a");
    shown.viewer->StartSlideshow();
    EXPECT_EQ(shown.viewer->GetSlideshowTimer().interval(), 1500);
    // The shell is stopped before the settings are cleared, so the next start finds no interval
    // and must come back to 4000 instead of keeping 1500.
    shell.Stop();
    ShellFixture::ClearSettings();
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(CImageViewer::GetSlideshowInterval(), 4000);
}

TEST(Slideshow, TheIntervalIsChosenInTheViewMenuAndKept) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    ShownCatalogue shown(shell, "a");
    EXPECT_TRUE(shell.Checked(ID_VIEW_SLIDESHOW_4S));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SLIDESHOW_8S));
    EXPECT_TRUE(shell.Checked(ID_VIEW_SLIDESHOW_8S));
    EXPECT_FALSE(shell.Checked(ID_VIEW_SLIDESHOW_4S));
    shown.viewer->StartSlideshow();
    EXPECT_EQ(shown.viewer->GetSlideshowTimer().interval(), 8000);
    // Ends the show before the restart. The frame and viewer in shown belong to the shell's first
    // run, so they are not used after it.
    QTest::keyClick(shown.viewer->GetFullScreenWindow(), Qt::Key_Escape);
    ProcessEvents();
    ASSERT_TRUE(shell.Restart());
    EXPECT_EQ(CImageViewer::GetSlideshowInterval(), 8000);
    EXPECT_TRUE(shell.Checked(ID_VIEW_SLIDESHOW_8S));
    // One set in the settings file between the menu's choices checks none of them.
    CImageViewer::SetSlideshowInterval(1500);
    ASSERT_TRUE(shell.Restart());
    for (const int id : {ID_VIEW_SLIDESHOW_2S, ID_VIEW_SLIDESHOW_3S, ID_VIEW_SLIDESHOW_4S,
                         ID_VIEW_SLIDESHOW_5S, ID_VIEW_SLIDESHOW_8S, ID_VIEW_SLIDESHOW_10S})
        EXPECT_FALSE(shell.Checked(id)) << id;
    // The interval is static state of the class and outlives this shell, so it is put back for the
    // tests that follow.
    CImageViewer::SetSlideshowInterval(CImageViewer::kDefaultSlideshowInterval);
}

} // namespace

namespace {

TEST(Slideshow, TheVideoLimitIsChosenInTheViewMenuAndKept) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    EXPECT_TRUE(shell.Checked(ID_VIEW_SLIDESHOW_VIDEO_WHOLE));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SLIDESHOW_VIDEO_10S));
    EXPECT_TRUE(shell.Checked(ID_VIEW_SLIDESHOW_VIDEO_10S));
    EXPECT_FALSE(shell.Checked(ID_VIEW_SLIDESHOW_VIDEO_WHOLE));
    EXPECT_EQ(CImageViewer::GetSlideshowVideoLimit(), 10);
    // The limit must survive a restart, both as a value and as the menu's check mark.
    ASSERT_TRUE(shell.Restart());
    EXPECT_EQ(CImageViewer::GetSlideshowVideoLimit(), 10);
    EXPECT_TRUE(shell.Checked(ID_VIEW_SLIDESHOW_VIDEO_10S));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_SLIDESHOW_VIDEO_WHOLE));
    // The limit counts in seconds, as the 10 above shows, and 0 stands for playing a video whole.
    EXPECT_EQ(CImageViewer::GetSlideshowVideoLimit(), 0);
}

TEST(Slideshow, StartsFromTheListsCurrentPictureInItsWindow) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    CatalogueOnDisk onDisk({"a.jpg", "b.jpg", "c.jpg"});
    CVelDoc* doc = shell.Open(onDisk.FilePath());
    ASSERT_NE(doc, nullptr);
    auto* list = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    ASSERT_NE(list, nullptr);
    // Rows count from 0, so row 1 is b.jpg. Starting from b and not a shows that the current row
    // is what decides.
    list->GetSelectionModel()->setCurrentIndex(list->GetModel()->index(1, 0),
                                               QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(shell.Enabled(ID_VIEW_SLIDESHOW));
    QTest::keyClick(&shell.Frame(), Qt::Key_F5, Qt::ShiftModifier);
    // No image window was open before, so the command must have opened this one, and just one.
    ASSERT_EQ(shell.Frame().GetImageFrames(*doc).size(), 1u);
    auto* viewer =
        qobject_cast<CImageViewer*>(shell.Frame().GetImageFrames(*doc)[0]->GetViewWidget());
    EXPECT_EQ(viewer->GetPicture(), doc->FindPicture("b"));
    EXPECT_TRUE(viewer->IsSlideshowRunning());
    viewer->LeaveFullScreen();
    // With the list active again, F11 must fill the screen with the viewer already open for b,
    // this time without starting the show.
    shell.Frame().ActivateFrame(CChildFrame::FromView(list));
    QTest::keyClick(&shell.Frame(), Qt::Key_F11);
    EXPECT_TRUE(viewer->IsFullScreen());
    EXPECT_FALSE(viewer->IsSlideshowRunning());
}

} // namespace
