/*
 * Writes small animated and still GIF and WebP files, opens them in image windows and checks which
 * frame is shown, for how long, and what is drawn. Each test writes its files into an empty
 * catalogue and scans again, so the document finds them. The tests call AdvanceAnimation
 * themselves instead of waiting for the timer, then compare the frame index, the timer's interval
 * and the colour at chosen points. Colours come from the palette index, so a drawn point tells
 * which frame it belongs to.
 */
#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "pictures/imaging/AlphaBlend.h"
#include "pictures/imaging/PictureAnimation.h"
#include "support/Fixtures.h"
#include "support/FormatFixtures.h"
#include "views/CImageViewer.h"
#include "views/PictureCanvas.h"
#include "views/Resource.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

// A square filled with one palette index. The delay is in hundredths of a second, so 35 plays as
// 350 ms. In GIF, disposal 1 leaves the frame in place and 2 clears its area to the background
// before the next one is drawn.
fixtures::GifFrame Square(int left, int top, int size, int index, int delay, int disposal) {
    fixtures::GifFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = size;
    frame.height = size;
    frame.indices.assign(static_cast<std::size_t>(size) * size, static_cast<std::uint8_t>(index));
    frame.delayCentiseconds = delay;
    frame.disposal = disposal;
    return frame;
}

// The colour expected for a palette index: 1 gives (16, 239, 73). The mask keeps blue within a
// byte, as for 5, where 365 becomes 109. Red and green stay in range for indices up to 15.
QColor Colour(int index) {
    return {index * 16, 255 - index * 16, (index * 73) & 255};
}

class ImageAnimation : public ::testing::Test {
protected:
    ImageAnimation() {
        area.resize(1000, 800);
        area.show();
        QCoreApplication::processEvents();
    }
    // The colour drawn at a point of the picture (in picture pixels) in the window now.
    static QColor Drawn(CImageViewer* viewer, int x, int y) {
        const QImage shot = viewer->grab().toImage();
        const CImageViewer::ImageRect rect = viewer->GetImageRect();
        // Takes the picture as 40 x 40, so a test file of another size would be sampled in the
        // wrong place. The 0.5 aims at the middle of the pixel: drawn 400 wide, x = 20 lies 205
        // units from the picture's left edge. The device pixel ratio then turns window units into
        // pixels of the grabbed image.
        const QPointF at(rect.x + (x + 0.5) * rect.width / 40.0,
                         rect.y + (y + 0.5) * rect.height / 40.0);
        return shot.pixelColor((at * shot.devicePixelRatio()).toPoint());
    }

    QMdiArea area;
};

TEST_F(ImageAnimation, AMovingGifPlaysItsFramesWithTheirDelays) {
    GuiCatalogue catalogue({});
    // The first frame covers the canvas, the second the middle from 10 to 29, the third the top
    // left from 0 to 19. The points checked below are chosen by which of these squares they fall
    // in.
    fixtures::WriteGif(
        catalogue.dir.File("moving.gif"), 40, 40,
        {Square(0, 0, 40, 1, 10, 1), Square(10, 10, 20, 2, 35, 2), Square(0, 0, 20, 3, 0, 0)});
    catalogue.doc.ScanDirectory();
    CPicture* picture = catalogue.Picture("moving");
    ASSERT_NE(picture, nullptr);
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, catalogue.doc, picture, QSize(400, 400)));
    const PictureAnimation* animation = viewer->GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrameIndex(), 0);
    EXPECT_TRUE(viewer->GetAnimationTimer().isActive());
    EXPECT_EQ(viewer->GetAnimationTimer().interval(), 100);
    EXPECT_EQ(Drawn(viewer, 20, 20), Colour(1));

    viewer->AdvanceAnimation();
    EXPECT_EQ(animation->GetFrameIndex(), 1);
    EXPECT_EQ(viewer->GetAnimationTimer().interval(), 350);
    EXPECT_EQ(Drawn(viewer, 20, 20), Colour(2));
    // Outside the second square, so the first frame, left in place by disposal 1, still shows.
    EXPECT_EQ(Drawn(viewer, 5, 5), Colour(1));

    // The second frame's square is cleared before the third is drawn over the top left.
    viewer->AdvanceAnimation();
    EXPECT_EQ(animation->GetFrameIndex(), 2);
    // The third frame's delay is 0 in the file and is played as 100 ms.
    EXPECT_EQ(viewer->GetAnimationTimer().interval(), 100);
    EXPECT_EQ(Drawn(viewer, 5, 5), Colour(3));
    // Cleared to the background, which is clear: the checkerboard shows there.
    const QColor cleared = Drawn(viewer, 25, 25);
    // Either shade will do, since which one falls on this point depends on where the
    // checkerboard's squares lie.
    EXPECT_TRUE(cleared == QColor(AlphaBlend::kCheckerLight, AlphaBlend::kCheckerLight,
                                  AlphaBlend::kCheckerLight) ||
                cleared == QColor(AlphaBlend::kCheckerDark, AlphaBlend::kCheckerDark,
                                  AlphaBlend::kCheckerDark))
        << cleared.name().toStdString();
    EXPECT_EQ(Drawn(viewer, 35, 35), Colour(1));

    // After the last frame play goes back to the first, which covers the whole canvas and so fills
    // the cleared area again.
    viewer->AdvanceAnimation();
    EXPECT_EQ(animation->GetFrameIndex(), 0);
    EXPECT_EQ(Drawn(viewer, 25, 25), Colour(1));

    // Zoomed, it goes on playing at the zoom.
    viewer->GetCommands().Run(ID_VIEW_ZOOM_100);
    viewer->AdvanceAnimation();
    EXPECT_EQ(animation->GetFrameIndex(), 1);
    // Showing a new frame must not put the view back to fitting the window.
    EXPECT_FALSE(viewer->GetCanvas()->IsFitted());
}

TEST_F(ImageAnimation, AFiniteLoopPlaysAsOftenAsTheFileAsksAndStopsOnTheLastFrame) {
    GuiCatalogue catalogue({});
    // One repetition: two plays of the two frames.
    fixtures::WriteGif(catalogue.dir.File("twice.gif"), 40, 40,
                       {Square(0, 0, 40, 1, 10, 1), Square(0, 0, 40, 2, 10, 1)}, false, 1);
    catalogue.doc.ScanDirectory();
    CPicture* picture = catalogue.Picture("twice");
    ASSERT_NE(picture, nullptr);
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, catalogue.doc, picture, QSize(400, 400)));
    const PictureAnimation* animation = viewer->GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetPlayCount(), 2);
    std::vector<int> shown{animation->GetFrameIndex()};
    for (int step = 0; step < 5; ++step) {
        viewer->AdvanceAnimation();
        shown.push_back(animation->GetFrameIndex());
    }
    // The first play is 0, 1 and the second 0, 1; the two further steps change nothing, so the
    // last frame stays. Going back once counts as one restart, although there are two plays.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1, 1, 1}));
    EXPECT_EQ(animation->GetRestarts(), 1);
    EXPECT_FALSE(viewer->GetAnimationTimer().isActive());
    EXPECT_EQ(Drawn(viewer, 20, 20), Colour(2));
}

TEST_F(ImageAnimation, AStillGifAndTheListKeepTheFirstFrame) {
    GuiCatalogue catalogue({});
    fixtures::WriteSimpleGif(catalogue.dir.File("still.gif"), 40, 30);
    fixtures::WriteGif(catalogue.dir.File("moving.gif"), 40, 40,
                       {Square(0, 0, 40, 1, 10, 1), Square(0, 0, 40, 5, 10, 1)});
    catalogue.doc.ScanDirectory();
    CImageViewer* still =
        ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("still")));
    // A picture with a single frame gets no animation object at all, so callers must expect null
    // here.
    EXPECT_EQ(still->GetAnimation(), nullptr);
    EXPECT_FALSE(still->GetAnimationTimer().isActive());
    // The thumbnail is made from the first frame.
    const auto bitmap = catalogue.Picture("moving")->GetListBitmap();
    ASSERT_NE(bitmap, nullptr);
    // The pixels are three bytes each, row after row without padding, so the offset is (row *
    // width + column) * 3.
    const std::uint8_t* middle =
        &bitmap->pixels[(static_cast<std::size_t>(bitmap->height / 2) * bitmap->width +
                         bitmap->width / 2) *
                        3];
    // The two frames' colours differ by 64 in red and in green, so a tolerance of 8 still tells
    // the first frame from the second.
    EXPECT_NEAR(middle[0], Colour(1).red(), 8);
    EXPECT_NEAR(middle[1], Colour(1).green(), 8);
}

// An opaque 40 x 40 image in one colour, four bytes to the pixel, the size that Drawn reckons
// with.
fixtures::RgbaImage Solid(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    fixtures::RgbaImage image{40, 40, {}};
    for (int i = 0; i < 40 * 40; ++i)
        image.pixels.insert(image.pixels.end(), {red, green, blue, 255});
    return image;
}

TEST_F(ImageAnimation, AMovingWebPPlaysAsAGifDoesAndAStillOneStaysStill) {
    GuiCatalogue catalogue({});
    fixtures::WriteFile(catalogue.dir.File("moving.webp"),
                        fixtures::EncodeAnimatedWebP({Solid(255, 0, 0), Solid(0, 0, 255)}));
    fixtures::WriteFile(catalogue.dir.File("still.webp"), fixtures::EncodeWebP(Solid(0, 255, 0)));
    catalogue.doc.ScanDirectory();
    CImageViewer* viewer = ViewerOf(
        OpenViewerFrame(area, catalogue.doc, catalogue.Picture("moving"), QSize(400, 400)));
    const PictureAnimation* animation = viewer->GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrameIndex(), 0);
    EXPECT_TRUE(viewer->GetAnimationTimer().isActive());
    EXPECT_EQ(viewer->GetAnimationTimer().interval(), 100);
    // Compared exactly, so the test relies on the encoded frames keeping their colours unchanged.
    EXPECT_EQ(Drawn(viewer, 20, 20), QColor(255, 0, 0));
    viewer->AdvanceAnimation();
    EXPECT_EQ(animation->GetFrameIndex(), 1);
    EXPECT_EQ(Drawn(viewer, 20, 20), QColor(0, 0, 255));
    viewer->AdvanceAnimation();
    EXPECT_EQ(animation->GetFrameIndex(), 0);
    EXPECT_EQ(animation->GetRestarts(), 1);

    CImageViewer* still =
        ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("still")));
    EXPECT_EQ(still->GetAnimation(), nullptr);
    EXPECT_FALSE(still->GetAnimationTimer().isActive());
}

} // namespace
