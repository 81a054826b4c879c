/*
 * Drives a whole shell to check how an image window moves from picture to picture in its
 * catalogue. Each test starts a ShellFixture, opens a four-picture catalogue through
 * SteppingCatalogue and gets image windows from the navigator. Steps then come from keys sent to
 * the main window, from a command, or from calls on the viewer. The outcome is read back from the
 * active frame, the picture its viewer holds, the loaded state of the pictures and the viewer's
 * decode-ahead flag.
 */
#include "ShellFixture.h"

#include "app/WindowNavigator.h"
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "views/CImageViewer.h"
#include "views/Resource.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct SteppingCatalogue {
    // The names are given as d, b, a, c while the tests expect steps in the order a, b, c, d, so a
    // pass cannot come from the order given here.
    explicit SteppingCatalogue(ShellFixture& shell) : onDisk({"d.jpg", "b.jpg", "a.jpg", "c.jpg"}) {
        doc = shell.Open(onDisk.FilePath());
        // Taken right after Open(), while no image window exists that could be the active frame
        // instead.
        list = shell.Active();
    }
    CatalogueOnDisk onDisk;
    CVelDoc* doc = nullptr;
    CChildFrame* list = nullptr;
};

// Gives null for a frame whose view is not an image viewer. The callers use the result unchecked,
// so they must pass image frames.
CImageViewer* ViewerIn(CChildFrame* frame) {
    return qobject_cast<CImageViewer*>(frame->GetViewWidget());
}

// A viewer without a picture gives an empty name, so a comparison fails with a readable message
// instead of crashing.
std::string Shown(CChildFrame* frame) {
    CPicture* picture = ViewerIn(frame)->GetPicture();
    return picture ? picture->GetBaseName() : std::string();
}

TEST(ImageStepping, KeysStepThroughTheCatalogueInListOrderInTheSameWindow) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    SteppingCatalogue catalogue(shell);
    ASSERT_NE(catalogue.doc, nullptr);
    CChildFrame* frame = shell.Frame().GetNavigator().OpenImageFrame(
        *catalogue.doc, *catalogue.doc->FindPicture("b"));
    ASSERT_NE(frame, nullptr);
    const QSize size = frame->size();
    QWidget* window = &shell.Frame();
    struct Press {
        Qt::Key key;
        const char* shows;
    };
    // Each press starts where the one before ended, beginning at b, so the rows cannot be
    // reordered on their own.
    for (const Press& press : std::vector<Press>{{Qt::Key_Space, "c"},
                                                 {Qt::Key_PageDown, "d"},
                                                 {Qt::Key_Space, "d"}, // the last stays
                                                 {Qt::Key_Home, "a"},
                                                 {Qt::Key_Backspace, "a"}, // the first stays
                                                 {Qt::Key_End, "d"},
                                                 {Qt::Key_Backspace, "c"},
                                                 {Qt::Key_PageUp, "b"}}) {
        QTest::keyClick(window, press.key);
        SCOPED_TRACE(QTest::toString(press.key));
        EXPECT_EQ(shell.Active(), frame);
        EXPECT_EQ(Shown(frame), press.shows);
        EXPECT_EQ(frame->windowTitle().toStdString(), press.shows);
    }
    EXPECT_EQ(frame->size(), size) << "the window keeps its size from picture to picture";
    EXPECT_EQ(shell.Frame().GetImageFrames(*catalogue.doc).size(), 1u);
    // Only the picture shown keeps its decode.
    EXPECT_TRUE(catalogue.doc->FindPicture("b")->IsImageLoaded());
    // Both were shown during the walk, which ended by stepping from c to b, so these check that
    // leaving a picture drops its decode.
    EXPECT_FALSE(catalogue.doc->FindPicture("c")->IsImageLoaded());
    EXPECT_FALSE(catalogue.doc->FindPicture("d")->IsImageLoaded());
}

TEST(ImageStepping, APictureWithAWindowOfItsOwnBringsThatWindowForward) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    SteppingCatalogue catalogue(shell);
    WindowNavigator& navigator = shell.Frame().GetNavigator();
    CChildFrame* showsC =
        navigator.OpenImageFrame(*catalogue.doc, *catalogue.doc->FindPicture("c"));
    CChildFrame* showsB =
        navigator.OpenImageFrame(*catalogue.doc, *catalogue.doc->FindPicture("b"));
    // The step has to start from b, whose next picture c already has a window.
    ASSERT_EQ(shell.Active(), showsB);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_NEXT_PICTURE));
    EXPECT_EQ(shell.Active(), showsC);
    EXPECT_EQ(Shown(showsB), "b");
    EXPECT_EQ(Shown(showsC), "c");
}

TEST(ImageStepping, TheNextPictureIsDecodedAhead) {
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    SteppingCatalogue catalogue(shell);
    CChildFrame* frame = shell.Frame().GetNavigator().OpenImageFrame(
        *catalogue.doc, *catalogue.doc->FindPicture("a"));
    CImageViewer* viewer = ViewerIn(frame);
    // The window was opened on a directly, without a step that could have prepared it.
    EXPECT_FALSE(viewer->WasDecodedAhead());
    viewer->StepPicture(CImageViewer::Step::Next);
    EXPECT_EQ(Shown(frame), "b");
    EXPECT_TRUE(viewer->WasDecodedAhead());
    viewer->StepPicture(CImageViewer::Step::Next);
    EXPECT_TRUE(viewer->WasDecodedAhead());
    // Backwards the decode ahead follows the new direction; a jump finds nothing ready.
    viewer->StepPicture(CImageViewer::Step::Previous);
    // The first step back, c to b, turns the direction round and its flag is not checked; the
    // second, b to a, must find a ready.
    viewer->StepPicture(CImageViewer::Step::Previous);
    EXPECT_EQ(Shown(frame), "a");
    EXPECT_TRUE(viewer->WasDecodedAhead());
    viewer->StepPicture(CImageViewer::Step::Last);
    EXPECT_FALSE(viewer->WasDecodedAhead());
    // Painting fills the scaled image, so even a picture that was not ready is drawn at the first
    // paint.
    viewer->grab();
    EXPECT_FALSE(viewer->GetScaledImage().isNull());
}

} // namespace
