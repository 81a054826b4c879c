/*
 * Tests the image window: how a picture is fitted and drawn, how the frame follows its size, and
 * what the tooltip, context menu, delete command and closing do. A table checks the fitting
 * arithmetic by itself; the other tests open real viewers in an MDI area over a temporary
 * catalogue. Prompts and property dialogs are answered by recorded or scripted ones, so no test
 * waits for a user. Frames are deleted only when deferred deletions are delivered, so tests that
 * look for a closed window call DeleteClosedFrames first.
 */
#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "views/CImageViewer.h"
#include "views/PictureCanvas.h"
#include "views/Resource.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using Rect = CImageViewer::ImageRect;

struct FitCase {
    int imageWidth, imageHeight, clientWidth, clientHeight;
    Rect expected;
};

class FittingTable : public ::testing::TestWithParam<FitCase> {};

// The side that reaches the window's edge first sets the scale, and the other side and the margins
// are cut to whole numbers. For 400 x 300 in 800 x 500 the height decides: the width is 500 * 400
// / 300 = 666 and the left margin (800 - 666) / 2 = 67.
TEST_P(FittingTable, FillsOneWayAndCentresTheOtherTruncatingOffsets) {
    const FitCase& c = GetParam();
    EXPECT_EQ(
        CImageViewer::CalcImageRect(c.imageWidth, c.imageHeight, c.clientWidth, c.clientHeight),
        c.expected);
}

// The cases cover both limiting sides, enlarging and odd margins. 1024 x 768 in 500 x 400 gives
// 375 high and a margin of 25 / 2 = 12; 3 x 1 in 1000 x 1000 gives 333 high and a margin of 667 /
// 2 = 333.
INSTANTIATE_TEST_SUITE_P(WorkedValues, FittingTable,
                         ::testing::Values(FitCase{800, 600, 640, 480, {0, 0, 640, 480}},
                                           FitCase{1024, 768, 500, 400, {0, 12, 500, 375}},
                                           FitCase{600, 800, 500, 400, {100, 0, 300, 400}},
                                           FitCase{50, 30, 600, 400, {0, 20, 600, 360}},
                                           FitCase{400, 300, 800, 500, {67, 0, 666, 500}},
                                           FitCase{100, 100, 600, 400, {100, 0, 400, 400}},
                                           FitCase{100, 100, 300, 500, {0, 100, 300, 300}},
                                           FitCase{3, 1, 1000, 1000, {0, 333, 1000, 333}},
                                           // An undecodable picture reads 0 x 0.
                                           FitCase{0, 0, 600, 400, {0, 0, 0, 0}}));

// An undecodable picture has width 0. Asserted before the size checks, so that a failed decode is
// not mistaken for wrong fitting. The lease lasts only for this expression.
bool Decodes(CPicture* picture) {
    return picture->LeaseImage()->GetWidth() > 0;
}

// An MDI area, as the main window has, for the image windows of one test.
class ImageViewer : public ::testing::Test {
protected:
    ImageViewer() {
        area.resize(1000, 800);
        area.show();
        // repaint() paints nothing until the window has been exposed.
        QCoreApplication::processEvents();
    }

    QMdiArea area;
};

// Closing a frame with WA_DeleteOnClose only posts its deletion, which waits for an event loop
// that the tests do not run. This delivers it at once, so a QPointer to the frame then reads null.
void DeleteClosedFrames() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ImageViewer, SmallPictureStaysAt100PercentInTheMiddleOfADarkGreySurround) {
    GuiCatalogue catalogue({"small.jpg"}, 50, 30);
    CPicture* picture = catalogue.Picture("small");
    ASSERT_TRUE(Decodes(picture));
    QMdiSubWindow* frame = OpenViewerFrame(area, catalogue.doc, picture, QSize(600, 400));
    CImageViewer* viewer = ViewerOf(frame);
    // The margins are (600 - 50) / 2 = 275 and (360 - 30) / 2 = 165. The height is 360 rather than
    // 400 because the frame takes the picture's proportions even when the picture itself stays at
    // its own size.
    EXPECT_EQ(viewer->GetImageRect(), (Rect{275, 165, 50, 30}));
    const QImage shot = viewer->GetCanvas()->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(0x33, 0x33, 0x33));
}

TEST_F(ImageViewer, SmallPictureIsEnlargedWhenAskedAndTheFrameShrinksAroundIt) {
    const EnlargingFit enlarging;
    GuiCatalogue catalogue({"small.jpg"}, 50, 30);
    CPicture* picture = catalogue.Picture("small");
    ASSERT_TRUE(Decodes(picture));
    QMdiSubWindow* frame = OpenViewerFrame(area, catalogue.doc, picture, QSize(600, 400));
    CImageViewer* viewer = ViewerOf(frame);
    // At 600 wide the 50 x 30 picture is 600 * 30 / 50 = 360 high, so the frame gives up 40 of its
    // 400 and no margin is left.
    EXPECT_EQ(viewer->size(), QSize(600, 360));
    EXPECT_EQ(viewer->GetImageRect(), (Rect{0, 0, 600, 360}));
    EXPECT_EQ(frame->windowTitle(), "small");
}

TEST_F(ImageViewer, MaximizedWindowStaysMaximized) {
    const EnlargingFit enlarging;
    GuiCatalogue catalogue({"small.jpg"}, 50, 30);
    CPicture* picture = catalogue.Picture("small");
    ASSERT_TRUE(Decodes(picture));
    auto* viewer = new CImageViewer;
    QMdiSubWindow* frame = area.addSubWindow(viewer);
    frame->showMaximized();
    // Measured after maximizing and before the picture is set, so any shrinking around the picture
    // would show as a difference. The frame is built by hand here because OpenViewerFrame shows it
    // at normal size and resizes it.
    const QSize client = viewer->size();
    catalogue.doc.AddView(viewer);
    viewer->OnInitialUpdate();
    viewer->SetPicture(picture);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(viewer->size(), client);
    EXPECT_EQ(viewer->GetImageRect().width, client.width());
}

TEST_F(ImageViewer, DrawsASmoothScaleKeptForTheWindowSize) {
    GuiCatalogue catalogue({"big.jpg"}, 1600, 1200);
    CPicture* picture = catalogue.Picture("big");
    ASSERT_TRUE(Decodes(picture));
    QMdiSubWindow* frame = OpenViewerFrame(area, catalogue.doc, picture, QSize(200, 150));
    CImageViewer* viewer = ViewerOf(frame);
    // The scaled image is made by drawing, so it is read only after a grab. Its size is in device
    // pixels, hence the ratio in the check.
    viewer->grab();
    const QImage first = viewer->GetScaledImage();
    EXPECT_EQ(first.size(), QSize(200, 150) * viewer->devicePixelRatioF());
    // A decode at a reduced scale covers the small window.
    EXPECT_LT(viewer->GetDecodedSize().width(), 1600);
    EXPECT_GE(viewer->GetDecodedSize().width(), 200);
    viewer->grab();
    // An equal cache key means that the second drawing used the same image and did not scale
    // again.
    EXPECT_EQ(viewer->GetScaledImage().cacheKey(), first.cacheKey());

    // Grows the viewer from 200 x 150 to 800 x 600. The reduced decode may now be too small, so
    // the viewer must hold one at least 800 wide.
    frame->resize(frame->size() + QSize(600, 450));
    viewer->grab();
    EXPECT_EQ(viewer->GetImageRect(), (Rect{0, 0, 800, 600}));
    EXPECT_GE(viewer->GetDecodedSize().width(), 800);
}

TEST_F(ImageViewer, UndecodablePictureLeavesTheFrameAlone) {
    GuiCatalogue catalogue({});
    // The scan goes by the file's presence, so a file that cannot be decoded still becomes a
    // picture and can be opened in a window.
    fixtures::WriteFile(catalogue.dir.File("broken.jpg"), std::string("not a picture"));
    catalogue.doc.ScanDirectory();
    CPicture* picture = catalogue.Picture("broken");
    ASSERT_NE(picture, nullptr);
    QMdiSubWindow* frame = OpenViewerFrame(area, catalogue.doc, picture, QSize(600, 400));
    CImageViewer* viewer = ViewerOf(frame);
    EXPECT_EQ(viewer->size(), QSize(600, 400));
    EXPECT_EQ(viewer->GetImageRect(), Rect{});
    // Drawing must cope with having no image, and must not leave a scaled one behind.
    viewer->grab();
    EXPECT_TRUE(viewer->GetScaledImage().isNull());
}

TEST_F(ImageViewer, TooltipShowsTheDescriptionAsTyped) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg"});
    catalogue.Picture("a")->SetDescription("Tom & Jerry <b>not bold</b>");
    CImageViewer* withText = ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("a")));
    CImageViewer* empty = ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("b")));
    QTextDocument shown;
    // The tooltip is rich text, so the description has to be escaped in it. Reading it back
    // through a document compares what the user sees, whichever way it was escaped.
    shown.setHtml(withText->toolTip());
    EXPECT_EQ(shown.toPlainText(), "Tom & Jerry <b>not bold</b>");
    EXPECT_TRUE(empty->toolTip().isEmpty());

    // A description given later shows the next time the tip is asked for.
    catalogue.Picture("b")->SetDescription("Later");
    // The description was set directly on the picture, so the viewer's tip is brought up to date
    // by this event; reading toolTip() without it would not test that.
    QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), empty->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(empty, &ask);
    shown.setHtml(empty->toolTip());
    EXPECT_EQ(shown.toPlainText(), "Later");
}

TEST_F(ImageViewer, ContextMenuHasItsItemsAndCloseClosesTheWindow) {
    GuiCatalogue catalogue({"a.jpg"});
    // A QPointer turns null when the frame is deleted, so it can be tested after the close without
    // touching freed memory.
    QPointer<QMdiSubWindow> frame = OpenViewerFrame(area, catalogue.doc, catalogue.Picture("a"));
    QMenu menu;
    ViewerOf(frame)->FillContextMenu(menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(texts,
              QStringList({"Rotate 90 Right", "Rotate 180 Right", "Rotate 270 Right", "-", "Flip X",
                           "Flip Y", "-", "Delete", "Delete Permanently", "-", "Close"}));
    // Close is the last item. Triggering it must remove the window and its view from the document
    // without asking anything.
    menu.actions().last()->trigger();
    DeleteClosedFrames();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(catalogue.doc.GetViews().empty());
    EXPECT_TRUE(catalogue.prompt.GetShown().empty());
}

TEST_F(ImageViewer, DeleteAsksNamingThePictureAndNoKeepsEverything) {
    GuiCatalogue catalogue({"a.jpg"});
    QPointer<QMdiSubWindow> frame = OpenViewerFrame(area, catalogue.doc, catalogue.Picture("a"));
    // Queued before the command, because the question is asked and answered while Run is still
    // running.
    catalogue.prompt.QueueAnswer(PromptAnswer::No);
    EXPECT_TRUE(ViewerOf(frame)->GetCommands().Run(ID_IMAGE_DELETE));
    ASSERT_EQ(catalogue.prompt.GetShown().size(), 1u);
    EXPECT_EQ(catalogue.prompt.GetShown()[0].text, "Move \"a.jpg\" to the Trash?");
    // Enter or a stray Space answers No.
    EXPECT_EQ(catalogue.prompt.GetShown()[0].buttons, PromptButtons::YesNoDefaultNo);
    // Delivers any pending deletion first, so that a frame already marked for deletion cannot pass
    // as one that was kept.
    DeleteClosedFrames();
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(catalogue.Picture("a"), nullptr);
    EXPECT_TRUE(fixtures::Exists(catalogue.dir.File("a.jpg")));
}

TEST_F(ImageViewer, DeleteYesRemovesThePictureAndClosesOnlyItsWindow) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg"});
    QPointer<QMdiSubWindow> frameA = OpenViewerFrame(area, catalogue.doc, catalogue.Picture("a"));
    QPointer<QMdiSubWindow> frameB = OpenViewerFrame(area, catalogue.doc, catalogue.Picture("b"));
    catalogue.prompt.QueueAnswer(PromptAnswer::Yes);
    ViewerOf(frameA)->GetCommands().Run(ID_IMAGE_DELETE);
    DeleteClosedFrames();
    EXPECT_TRUE(frameA.isNull());
    ASSERT_FALSE(frameB.isNull());
    // The other window must still show its own picture after the document has lost the first one.
    EXPECT_EQ(ViewerOf(frameB)->GetPicture(), catalogue.Picture("b"));
    EXPECT_EQ(catalogue.Picture("a"), nullptr);
    EXPECT_FALSE(fixtures::Exists(catalogue.dir.File("a.jpg")));
}

TEST_F(ImageViewer, DoubleClickOpensImageInformationAndPropertiesOpensTheCatalogues) {
    GuiCatalogue catalogue({"a.jpg"});
    // Installs itself as the property dialogs for its lifetime. No script is set, so both dialogs
    // answer Cancel and only the counts matter.
    ScriptedDialogs dialogs;
    CImageViewer* viewer = ViewerOf(OpenViewerFrame(area, catalogue.doc, catalogue.Picture("a")));
    QTest::mouseDClick(viewer, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(dialogs.imageRuns, 1);
    EXPECT_EQ(dialogs.documentRuns, 0);
    viewer->GetCommands().Run(ID_EDIT_PROPERTIES);
    EXPECT_EQ(dialogs.documentRuns, 1);
    EXPECT_EQ(dialogs.imageRuns, 1);
}

TEST_F(ImageViewer, RotationRefitsWithoutResizingTheFrame) {
    const EnlargingFit enlarging;
    GuiCatalogue catalogue({"wide.jpg"}, 64, 32);
    CPicture* picture = catalogue.Picture("wide");
    ASSERT_TRUE(Decodes(picture));
    QMdiSubWindow* frame = OpenViewerFrame(area, catalogue.doc, picture, QSize(600, 400));
    CImageViewer* viewer = ViewerOf(frame);
    const QSize before = viewer->size();
    ASSERT_EQ(before, QSize(600, 300));
    // The picture becomes 32 x 64 and the window stays 600 x 300, so the height now decides: 300
    // high, 150 wide, with margins of (600 - 150) / 2 = 225.
    viewer->GetCommands().Run(ID_IMAGE_ROTATE90);
    EXPECT_EQ(viewer->size(), before);
    EXPECT_EQ(viewer->GetImageRect(), (Rect{225, 0, 150, 300}));
}

} // namespace

namespace {

TEST_F(ImageViewer, ClosedWindowNoLongerKeepsThePictureDecoded) {
    GuiCatalogue catalogue({"a.jpg"});
    CPicture* picture = catalogue.Picture("a");
    QPointer<QMdiSubWindow> frame = OpenViewerFrame(area, catalogue.doc, picture);
    // Painted twice, so that a lease taken anew for each painting and kept would raise the count
    // checked below.
    ViewerOf(frame)->repaint();
    ViewerOf(frame)->repaint();
    EXPECT_TRUE(picture->IsImageLoaded());
    EXPECT_EQ(picture->LeaseImage().use_count(), 2)
        << "one lease for the window, however often it paints, beside this one";
    frame->close();
    DeleteClosedFrames();
    ASSERT_TRUE(frame.isNull());
    // The lease taken for the count ended with its statement, so once the window is gone nothing
    // holds the decoded image.
    EXPECT_FALSE(picture->IsImageLoaded());
}

} // namespace
