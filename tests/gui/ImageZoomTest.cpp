/*
 * Checks how a picture is sized, placed and scrolled in its window, first as plain arithmetic and
 * then in live viewers. The ZoomGeometry tests pass scenes to Fit, AtZoom, ZoomAbout and StepZoom
 * and compare what comes back. The ImageZoom tests open generated pictures in an MDI area and
 * drive the canvas by commands, wheel, mouse, keys and scroll bars, and the last tests go through
 * a whole shell. Zoom counts device pixels per picture pixel while positions and sizes are logical
 * pixels, so sizes depend on the device pixel ratio. The never-enlarge setting is static, shared
 * by all viewers, and has to be put back between tests.
 */
#include "GuiCatalogue.h"
#include "ShellFixture.h"

#include "pictures/CPicture.h"
#include "support/TestRows.h"
#include "views/CImageViewer.h"
#include "views/PictureCanvas.h"
#include "views/Resource.h"
#include "views/ZoomGeometry.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using Placement = ZoomGeometry::Placement;
using Scene = ZoomGeometry::Scene;

// One row of the table. The scene lists the picture's width and height, the window's width and
// height in logical pixels, and the device pixel ratio. The expected placement lists zoom, x, y,
// width, height, the scroll position across and down, and the furthest scroll position across and
// down.
struct PlacementCase {
    const char* name;
    Scene scene;
    // Fit when zoom is 0, else that zoom scrolled to (scrollX, scrollY).
    bool neverEnlarge;
    // Zero can stand for Fit because it is no usable zoom. neverEnlarge reaches Fit alone, and the
    // scroll position reaches AtZoom alone, so the other fields of a row have no effect.
    double zoom;
    int scrollX, scrollY;
    Placement expected;
};

class PlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTable, PlacesThePicture) {
    const PlacementCase& c = GetParam();
    const Placement placement = c.zoom == 0
                                    ? ZoomGeometry::Fit(c.scene, c.neverEnlarge)
                                    : ZoomGeometry::AtZoom(c.scene, c.zoom, c.scrollX, c.scrollY);
    EXPECT_EQ(placement, c.expected);
}

// Sizes and margins truncate. 1024 by 768 in 500 by 400 becomes 500 by 375, and half of the spare
// 25 gives y = 12. 1600 by 1200 in 800 by 500 is limited by height: the width 666.67 becomes 666,
// x is (800 - 666) / 2 = 67, and the zoom is taken from the truncated width. The furthest scroll
// is picture size less window size, 6000 - 1000 = 5000, or 0 where the picture fits; requests are
// clamped to it, so 9000 becomes 5000 and -5 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Zoom, PlacementTable,
    ::testing::Values(
        // Fit enlarges a small picture to the window, at either device pixel ratio.
        PlacementCase{"FitEnlarges",
                      {320, 240, 880, 660, 1},
                      false,
                      0,
                      0,
                      0,
                      {2.75, 0, 0, 880, 660, 0, 0, 0, 0}},
        PlacementCase{"FitEnlargesOnA2xScreen",
                      {320, 240, 880, 660, 2},
                      false,
                      0,
                      0,
                      0,
                      {5.5, 0, 0, 880, 660, 0, 0, 0, 0}},
        PlacementCase{"FitKeepsTheTruncatedCentring",
                      {1024, 768, 500, 400, 1},
                      false,
                      0,
                      0,
                      0,
                      {500.0 / 1024, 0, 12, 500, 375, 0, 0, 0, 0}},
        // Never enlarge: a picture that fits at 100 % is shown at 100 %, centred...
        PlacementCase{"NeverEnlargeShowsASmallPictureAt100",
                      {320, 240, 880, 660, 1},
                      true,
                      0,
                      0,
                      0,
                      {1, 280, 210, 320, 240, 0, 0, 0, 0}},
        // ... in device pixels: on a 2x screen it covers half as many logical pixels.
        PlacementCase{"NeverEnlargeOnA2xScreen",
                      {320, 240, 880, 660, 2},
                      true,
                      0,
                      0,
                      0,
                      {1, 360, 270, 160, 120, 0, 0, 0, 0}},
        // A picture larger than the window is still fitted.
        PlacementCase{"NeverEnlargeStillShrinks",
                      {1600, 1200, 800, 500, 1},
                      true,
                      0,
                      0,
                      0,
                      {666.0 / 1600, 67, 0, 666, 500, 0, 0, 0, 0}},
        PlacementCase{"AHundredPercentScrolls",
                      {6000, 4000, 1000, 800, 1},
                      false,
                      1,
                      300,
                      200,
                      {1, -300, -200, 6000, 4000, 300, 200, 5000, 3200}},
        PlacementCase{"AHundredPercentOnA2xScreen",
                      {6000, 4000, 1000, 800, 2},
                      false,
                      1,
                      300,
                      200,
                      {1, -300, -200, 3000, 2000, 300, 200, 2000, 1200}},
        PlacementCase{"ScrollStopsAtTheEdges",
                      {6000, 4000, 1000, 800, 1},
                      false,
                      1,
                      9000,
                      -5,
                      {1, -5000, 0, 6000, 4000, 5000, 0, 5000, 3200}},
        // Wider than the window but not as high: scrolled across, centred down.
        PlacementCase{"CentredWhereItFits",
                      {4000, 500, 1000, 800, 1},
                      false,
                      0.5,
                      100,
                      100,
                      {0.5, -100, 275, 2000, 250, 100, 0, 1000, 0}}),
    RowName);

TEST(ZoomGeometry, ZoomAboutAPointKeepsThePicturePointUnderIt) {
    const Scene scene{6000, 4000, 1000, 800, 1};
    const Placement fitted = ZoomGeometry::Fit(scene, false);
    ASSERT_EQ(fitted, (Placement{1000.0 / 6000, 0, 67, 1000, 666, 0, 0, 0, 0}));
    // Maps a window point back to picture pixels. It divides by the placed size rather than the
    // zoom, because the placed size is truncated: 4000 / 6 is 666.67 but the height is 666. It
    // also serves the 2x scene, whose picture has the same size.
    const auto pictureUnder = [&](const Placement& p, int x, int y) {
        return std::pair{(x - p.x) * 6000.0 / p.width, (y - p.y) * 4000.0 / p.height};
    };
    // For (250, 317) this gives x = 250 * 6 = 1500 and y = (317 - 67) * 4000 / 666, about 1501.5.
    const auto [fromX, fromY] = pictureUnder(fitted, 250, 317);
    const Placement zoomed = ZoomGeometry::ZoomAbout(scene, fitted, 1.0, 250, 317);
    EXPECT_EQ(zoomed.zoom, 1.0);
    const auto [toX, toY] = pictureUnder(zoomed, 250, 317);
    // At 100 % on a 1x screen one logical pixel is one picture pixel, so rounding the position to
    // a whole pixel may shift the point by half a pixel and no more.
    EXPECT_NEAR(toX, fromX, 0.5);
    EXPECT_NEAR(toY, fromY, 0.5);
    // Zooming back out about the same point lands where it started.
    const Placement back = ZoomGeometry::ZoomAbout(scene, zoomed, 0.5, 250, 317);
    // Picture column 1500 lies 750 pixels into the picture at zoom 0.5, so the left edge must be
    // at 250 - 750 = -500 to keep it under the pointer.
    EXPECT_EQ(back.x, 250 - 750);
    // On a 2x screen, 100 % covers half the logical pixels, the same picture point kept.
    const Scene sharp{6000, 4000, 1000, 800, 2};
    const Placement sharpFit = ZoomGeometry::Fit(sharp, false);
    const Placement zoomedSharp = ZoomGeometry::ZoomAbout(sharp, sharpFit, 1.0, 250, 317);
    EXPECT_EQ(zoomedSharp.width, 3000);
    // The tolerance doubles here: on a 2x screen at 100 % a logical pixel covers two picture
    // pixels, so rounding to half a logical pixel is one picture pixel.
    EXPECT_NEAR(pictureUnder(zoomedSharp, 250, 317).first, pictureUnder(sharpFit, 250, 317).first,
                1.0);
}

TEST(ZoomGeometry, StepsClimbTheLadderFromAnywhere) {
    struct Step {
        double from;
        int steps;
        double to;
    };
    // The rows cover starting on a rung, between rungs and beyond the ends. 0.17 lies between 1/6
    // and 1/4 and moves to whichever neighbour is in the direction asked for. 16 and 1/16 are the
    // ends and stay put. 0.01 is below the lowest rung: a step up enters the ladder at 1/16, but a
    // step down leaves it alone rather than enlarging. A hair above 1/2 goes on to 2/3 and does
    // not stop at 1/2 again.
    for (const Step& step : std::vector<Step>{{1, 1, 1.5},
                                              {1, -1, 2.0 / 3},
                                              {1, 3, 3},
                                              {0.17, 1, 0.25},
                                              {0.17, -1, 1.0 / 6},
                                              {16, 1, 16},
                                              {1.0 / 16, -1, 1.0 / 16},
                                              {0.01, 1, 1.0 / 16},
                                              {0.01, -1, 0.01},
                                              {0.5 * (1 + 1e-9), 1, 2.0 / 3}}) {
        SCOPED_TRACE(testing::Message() << step.from << " by " << step.steps);
        EXPECT_DOUBLE_EQ(ZoomGeometry::StepZoom(step.from, step.steps), step.to);
    }
}

// Gives the viewers a bare MDI area without a shell. It is larger than the 400 by 300 and 600 by
// 400 windows opened in it, and it is shown and its events processed before a test asks for sizes.
class ImageZoom : public ::testing::Test {
protected:
    ImageZoom() {
        area.resize(1000, 800);
        area.show();
        QCoreApplication::processEvents();
    }
    // The setting outlives the viewers because it is static, so it is turned off again whatever
    // the test did with it.
    ~ImageZoom() override { CImageViewer::SetNeverEnlarge(false); }

    // The scroll bars come and go after the event loop has run.
    static void Settle() { QCoreApplication::processEvents(); }

    QMdiArea area;
};

TEST_F(ImageZoom, FullDecodeOnlyWhenTheZoomNeedsIt) {
    GuiCatalogue catalogue({"big.jpg"}, 1600, 1200);
    CImageViewer* viewer =
        ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("big"), QSize(400, 300)));
    PictureCanvas* canvas = viewer->GetCanvas();
    // grab paints the viewer at once, so the decoded size read below is the one a real paint
    // needed. At 1/4 zoom that is less than the full 1600 pixels.
    viewer->grab();
    EXPECT_TRUE(canvas->IsFitted());
    EXPECT_LT(viewer->GetDecodedSize().width(), 1600);
    EXPECT_TRUE(viewer->GetCommands().GetState(ID_VIEW_ZOOM_FIT).checked);

    ASSERT_TRUE(viewer->GetCommands().Run(ID_VIEW_ZOOM_100));
    // 100 % about the centre: the middle of the picture is in the middle of the window.
    const Placement& at100 = canvas->GetPlacement();
    // The canvas is 400 by 300, so its centre is (200, 150) and the picture's centre (800, 600)
    // must lie there, which puts the left edge at -600. This is read before Settle, as scroll bars
    // would take some of the space.
    EXPECT_EQ(200 - at100.x, 800);
    EXPECT_EQ(150 - at100.y, 600);
    Settle();
    viewer->grab();
    EXPECT_EQ(viewer->GetDecodedSize(), QSize(1600, 1200));
    EXPECT_EQ(canvas->GetZoom(), 1.0);
    EXPECT_TRUE(canvas->CanPan());
    EXPECT_FALSE(viewer->GetCommands().GetState(ID_VIEW_ZOOM_FIT).checked);
    EXPECT_TRUE(viewer->GetCommands().GetState(ID_VIEW_ZOOM_100).checked);

    ASSERT_TRUE(viewer->GetCommands().Run(ID_VIEW_ZOOM_FIT));
    Settle();
    EXPECT_TRUE(canvas->IsFitted());
    // 1600 by 1200 has the same proportions as 400 by 300, so the fitted picture fills the window
    // with no margin.
    EXPECT_EQ(viewer->GetImageRect(), (CImageViewer::ImageRect{0, 0, 400, 300}));
    EXPECT_FALSE(canvas->CanPan());
}

TEST_F(ImageZoom, ControlWheelZoomsAboutThePointer) {
    GuiCatalogue catalogue({"big.jpg"}, 1600, 1200);
    CImageViewer* viewer =
        ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("big"), QSize(400, 300)));
    PictureCanvas* canvas = viewer->GetCanvas();
    const QPoint pointer(100, 75); // picture point (400, 300) when fitted at 1/4
    const auto pictureUnder = [&](QPoint point) {
        const Placement& p = canvas->GetPlacement();
        return QPointF((point.x() - p.x) * 1600.0 / p.width, (point.y() - p.y) * 1200.0 / p.height);
    };
    ASSERT_EQ(pictureUnder(pointer), QPointF(400, 300));
    for (int notch = 0; notch < 3; ++notch) {
        // An angle delta of 120 is one notch of an ordinary wheel. The Control modifier has to be
        // in the event itself, since no key is really held down.
        QWheelEvent wheel(pointer, canvas->viewport()->mapToGlobal(pointer), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(canvas->viewport(), &wheel);
        // Lets the scroll bars appear before the next notch, so that each zoom starts from the
        // settled layout.
        Settle();
    }
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 2.0 / 3); // 1/4 -> 1/3 -> 1/2 -> 2/3
    const QPointF kept = pictureUnder(pointer);
    // At zoom 2/3 a logical pixel is 1.5 picture pixels and three placements have been rounded in
    // turn, hence the allowance of two.
    EXPECT_NEAR(kept.x(), 400, 2);
    EXPECT_NEAR(kept.y(), 300, 2);
}

TEST_F(ImageZoom, DraggingTheArrowKeysAndTheScrollBarsPan) {
    GuiCatalogue catalogue({"big.jpg"}, 1600, 1200);
    CImageViewer* viewer =
        ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("big"), QSize(400, 300)));
    PictureCanvas* canvas = viewer->GetCanvas();
    canvas->ZoomTo(1.0);
    Settle();
    // A copy, not a reference, because the canvas's placement changes with the drag.
    const Placement start = canvas->GetPlacement();
    QWidget* surface = canvas->viewport();
    // The pointer goes 50 left and 40 up and the picture follows it, so the scroll position grows
    // by 50 and 40.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(surface, QPoint(150, 110));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(150, 110));
    EXPECT_EQ(canvas->GetPlacement().scrollX, start.scrollX + 50);
    EXPECT_EQ(canvas->GetPlacement().scrollY, start.scrollY + 40);

    const int beforeKey = canvas->GetPlacement().scrollX;
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_GT(canvas->GetPlacement().scrollX, beforeKey);
    const int beforeUp = canvas->GetPlacement().scrollY;
    // Up has room to move, because the drag has already taken scrollY to at least 40. How far a
    // key scrolls is left open; only the direction is checked.
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_LT(canvas->GetPlacement().scrollY, beforeUp);

    canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->maximum());
    EXPECT_EQ(canvas->GetPlacement().scrollY, canvas->GetPlacement().maxScrollY);
    // At the furthest scroll the picture's bottom edge meets the bottom of the viewport, which is
    // shorter than the canvas while a horizontal scroll bar is shown.
    EXPECT_EQ(canvas->GetPlacement().y + canvas->GetPlacement().height,
              canvas->viewport()->height());
}

TEST_F(ImageZoom, NeverEnlargeShowsASmallPictureAtItsSize) {
    // Made before the viewer opens, so that the picture starts out enlarged: 50 by 30 in 600 by
    // 400 is limited by its width, 12 times over.
    const EnlargingFit enlarging;
    GuiCatalogue catalogue({"small.jpg"}, 50, 30);
    QMdiSubWindow* frame =
        OpenViewerFrame(area, catalogue.doc, catalogue.Picture("small"), QSize(600, 400));
    CImageViewer* viewer = ViewerOf(frame);
    ASSERT_EQ(viewer->GetImageRect().width, 600); // enlarged, with Never Enlarge turned off
    ASSERT_TRUE(viewer->GetCommands().Run(ID_VIEW_NEVER_ENLARGE));
    EXPECT_TRUE(CImageViewer::GetNeverEnlarge());
    EXPECT_TRUE(viewer->GetCommands().GetState(ID_VIEW_NEVER_ENLARGE).checked);
    const double ratio = viewer->devicePixelRatioF();
    const CImageViewer::ImageRect rect = viewer->GetImageRect();
    EXPECT_EQ(rect.width, qRound(50 / ratio));
    EXPECT_EQ(rect.height, qRound(30 / ratio));
    // At a ratio of 1 this is (600 - 50) / 2 = 275.
    EXPECT_EQ(rect.x, (viewer->width() - rect.width) / 2);

    // A window opened now starts at the picture's size too.
    GuiCatalogue other({"tiny.jpg"}, 40, 20);
    CImageViewer* next =
        ViewerOf(OpenViewerFrame(area, other.doc, other.Picture("tiny"), QSize(600, 400)));
    EXPECT_EQ(next->GetImageRect().width, qRound(40 / ratio));
}

TEST_F(ImageZoom, ZoomCommandsFollowTheLadderAndItsEnds) {
    GuiCatalogue catalogue({"big.jpg"}, 1600, 1200);
    CImageViewer* viewer =
        ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("big"), QSize(400, 300)));
    PictureCanvas* canvas = viewer->GetCanvas();
    CommandSet& commands = viewer->GetCommands();
    // Fitting 1600 pixels into 400 logical ones gives 1/4 on a 1x screen and 1/2 on a 2x screen,
    // as zoom is measured in device pixels.
    ASSERT_DOUBLE_EQ(canvas->GetZoom(), 0.25 * viewer->devicePixelRatioF());
    commands.Run(ID_VIEW_ZOOM_IN);
    EXPECT_FALSE(canvas->IsFitted());
    // The loop ends only because the command disables itself at the top of the ladder; the loop
    // for zooming out relies on the same at the bottom.
    while (commands.GetState(ID_VIEW_ZOOM_IN).enabled)
        commands.Run(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(canvas->GetZoom(), ZoomGeometry::kMaxZoom);
    viewer->grab(); // drawn from the full decode, only the part on screen
    EXPECT_EQ(viewer->GetDecodedSize(), QSize(1600, 1200));
    while (commands.GetState(ID_VIEW_ZOOM_OUT).enabled)
        commands.Run(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(canvas->GetZoom(), ZoomGeometry::kMinZoom);
    // The lowest zoom is 1/16, which makes 1600 picture pixels 100 device pixels.
    EXPECT_EQ(viewer->GetImageRect().width, qRound(100 / viewer->devicePixelRatioF()));
}

TEST(ImageZoomKeys, ImageWindowKeysZoomAndFit) {
    // Declared before the shell so that it is destroyed after it, and the files last as long as
    // the catalogue is open.
    CatalogueOnDisk onDisk({"a.jpg"});
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    CVelDoc* doc = shell.Open(onDisk.FilePath());
    ASSERT_NE(doc, nullptr);
    CChildFrame* frame = shell.Frame().GetNavigator().OpenImageFrame(*doc, *doc->FindPicture("a"));
    ASSERT_NE(frame, nullptr);
    ProcessEvents();
    auto* viewer = qobject_cast<CImageViewer*>(frame->GetViewWidget());
    PictureCanvas* canvas = viewer->GetCanvas();
    ASSERT_TRUE(canvas->IsFitted());
    EXPECT_TRUE(shell.Checked(ID_VIEW_ZOOM_FIT));

    // Keys go to the main window, not the canvas, so they take effect only if the shell passes
    // them on to the active image window.
    QTest::keyClick(&shell.Frame(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(canvas->GetZoom(), 1.0);
    EXPECT_TRUE(shell.Checked(ID_VIEW_ZOOM_100));
    EXPECT_FALSE(shell.Checked(ID_VIEW_ZOOM_FIT));
    QTest::keyClick(&shell.Frame(), Qt::Key_Plus);
    EXPECT_EQ(canvas->GetZoom(), 1.5);
    QTest::keyClick(&shell.Frame(), Qt::Key_Minus);
    // Two presses lead from 1.5 through 1 to 2/3.
    QTest::keyClick(&shell.Frame(), Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(canvas->GetZoom(), 2.0 / 3);
    QTest::keyClick(&shell.Frame(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(canvas->IsFitted());
    EXPECT_TRUE(shell.Checked(ID_VIEW_ZOOM_FIT));
}

TEST(ImageZoomKeys, NeverEnlargeIsKeptAcrossRuns) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    // Fit, but never enlarge, is where a first run starts.
    EXPECT_TRUE(CImageViewer::GetNeverEnlarge());
    // Off is the value that differs from a first run, so finding it after Restart shows that the
    // choice was kept and not replaced by the default.
    CImageViewer::SetNeverEnlarge(false);
    ASSERT_TRUE(shell.Restart());
    EXPECT_FALSE(CImageViewer::GetNeverEnlarge());
    CImageViewer::SetNeverEnlarge(true);
    shell.Stop();
}

} // namespace
