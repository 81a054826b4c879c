/*
 * Drives the image windows of a running shell: opening, cycling, tabbing, arranging and closing
 * them, with and without unsaved changes. StartedShell supplies the shell, OpenCatalogue writes
 * pictures to disk and opens them as a catalogue, and OpenAll then opens a window for each picture
 * it is given. The tests act through the navigator, key presses or window closes, and judge the
 * result by the active window, the document's image frames and the recorded prompts. After a
 * close, ProcessEvents must run before anything is counted, and answers are queued before the
 * close that asks for them.
 */
#include "ShellFixture.h"

#include "app/GridLayout.h"
#include "catalogue/CVelDoc.h"
#include "views/Resource.h"

#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ImageWindows : public StartedShell {};

// A catalogue open in the shell with one image window per named picture, opened in order.
struct OpenCatalogue {
    // Opens the catalogue alone; image windows come from OpenAll. The list window is found by
    // being the active one, so it has to be noted straight after Open, before an image window
    // takes its place.
    explicit OpenCatalogue(ShellFixture& shell,
                           const std::vector<std::string>& names = {"a.jpg", "b.jpg", "c.jpg"})
        : onDisk(names) {
        doc = shell.Open(onDisk.FilePath());
        list = shell.Active();
    }
    CatalogueOnDisk onDisk;
    CVelDoc* doc = nullptr;
    CChildFrame* list = nullptr;
};

// Base names go without the extension and must be in the catalogue, because the result of
// FindPicture is dereferenced. The frames come back in opening order, so the last of them is the
// active window afterwards.
std::vector<CChildFrame*> OpenAll(ShellFixture& shell, CVelDoc& doc,
                                  const std::vector<std::string>& baseNames) {
    std::vector<CChildFrame*> frames;
    for (const auto& name : baseNames)
        frames.push_back(shell.Frame().GetNavigator().OpenImageFrame(doc, *doc.FindPicture(name)));
    return frames;
}

TEST_F(ImageWindows, OpeningAShownPictureActivatesItsWindow) {
    OpenCatalogue catalogue(shell);
    ASSERT_NE(catalogue.doc, nullptr);
    const auto frames = OpenAll(shell, *catalogue.doc, {"a", "b"});
    EXPECT_EQ(shell.Active(), frames[1]);
    EXPECT_EQ(shell.Frame().GetNavigator().OpenImageFrame(*catalogue.doc,
                                                          *catalogue.doc->FindPicture("a")),
              frames[0]);
    EXPECT_EQ(shell.Active(), frames[0]);
    // Still two: the second request for a came back with the open window instead of adding a
    // third.
    EXPECT_EQ(shell.Frame().GetImageFrames(*catalogue.doc).size(), 2u);
    EXPECT_EQ(frames[0]->windowTitle(), "a");
}

TEST_F(ImageWindows, NextAndPreviousWrapAroundInCreationOrder) {
    OpenCatalogue catalogue(shell);
    const auto f = OpenAll(shell, *catalogue.doc, {"a", "b", "c"});
    CMainFrame& frame = shell.Frame();

    frame.ActivateFrame(catalogue.list);
    frame.GetNavigator().NextImage();
    EXPECT_EQ(shell.Active(), f[0]); // from the catalogue window: the first
    frame.GetNavigator().NextImage();
    EXPECT_EQ(shell.Active(), f[1]);
    // Two steps from f[1]: first to f[2], then past the end to f[0].
    frame.GetNavigator().NextImage();
    frame.GetNavigator().NextImage();
    EXPECT_EQ(shell.Active(), f[0]); // wrapped
    frame.GetNavigator().PreviousImage();
    EXPECT_EQ(shell.Active(), f[2]); // wrapped backwards
    frame.GetNavigator().PreviousImage();
    EXPECT_EQ(shell.Active(), f[1]);
    frame.ActivateFrame(catalogue.list);
    frame.GetNavigator().PreviousImage();
    EXPECT_EQ(shell.Active(), f[2]); // from the catalogue window: the last
}

TEST_F(ImageWindows, OtherCataloguesWindowsNeverTakePart) {
    OpenCatalogue first(shell);
    const auto mine = OpenAll(shell, *first.doc, {"a", "b"});
    OpenCatalogue second(shell, {"x.jpg"});
    const auto theirs = OpenAll(shell, *second.doc, {"x"});
    // x is active and is its catalogue's one image, so the step wraps round to itself although the
    // first catalogue has two windows open.
    shell.Frame().GetNavigator().NextImage();
    EXPECT_EQ(shell.Active(), theirs[0]);
    shell.Frame().ActivateFrame(mine[1]);
    shell.Frame().GetNavigator().NextImage();
    EXPECT_EQ(shell.Active(), mine[0]);
    // The active window decides whose images close: mine[0] is active here, so a and b go and x
    // stays.
    shell.Frame().GetNavigator().CloseAllImages();
    ProcessEvents();
    EXPECT_TRUE(shell.Frame().GetImageFrames(*first.doc).empty());
    EXPECT_EQ(shell.Frame().GetImageFrames(*second.doc).size(), 1u);
}

TEST_F(ImageWindows, TabStepsThroughTheImageWindows) {
    OpenCatalogue catalogue(shell);
    const auto f = OpenAll(shell, *catalogue.doc, {"a", "b"});
    QWidget* focus = shell.Active()->GetViewWidget();
    QTest::keyClick(focus, Qt::Key_Tab);
    EXPECT_EQ(shell.Active(), f[0]);
    QTest::keyClick(shell.Active()->GetViewWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(shell.Active(), f[1]);
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier, and both forms
    // must move between the windows.
    QTest::keyClick(shell.Active()->GetViewWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(shell.Active(), f[0]);
}

TEST_F(ImageWindows, ArrangePlacesTheWindowsInTheGrid) {
    OpenCatalogue catalogue(shell, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    const auto f = OpenAll(shell, *catalogue.doc, {"a", "b", "c", "d", "e"});
    // A minimised window has to be restored before it can fill its cell, so one is put in that
    // state first.
    f[1]->showMinimized();
    const QRect listBefore = catalogue.list->geometry();
    shell.Frame().GetNavigator().ArrangeImages();
    const QSize client = shell.Frame().GetMdiArea()->viewport()->size();
    // Five windows make a grid of three columns and two rows. In a 900 by 600 viewport each cell
    // is 300 by 300, the fifth window lands at (300, 300) and the sixth cell stays empty. The
    // division truncates, so a remainder is left over at the right or bottom edge.
    const int cellWidth = client.width() / 3;
    const int cellHeight = client.height() / 2;
    const std::vector<QPoint> corners = {
        {0, 0}, {cellWidth, 0}, {2 * cellWidth, 0}, {0, cellHeight}, {cellWidth, cellHeight}};
    for (std::size_t k = 0; k < f.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(f[k]->isMinimized());
        EXPECT_EQ(f[k]->geometry(), QRect(corners[k], QSize(cellWidth, cellHeight)));
    }
    EXPECT_EQ(shell.Active(), f.back());
    EXPECT_EQ(catalogue.list->geometry(), listBefore);
}

TEST_F(ImageWindows, TwoPicturesOpenedTogetherShareTheWidth) {
    OpenCatalogue catalogue(shell);
    CVelDoc& doc = *catalogue.doc;
    shell.Frame().OpenImageWindows(doc, {doc.FindPicture("a"), doc.FindPicture("c")});
    const auto frames = shell.Frame().GetImageFrames(doc);
    ASSERT_EQ(frames.size(), 2u);
    const QSize client = shell.Frame().GetMdiArea()->viewport()->size();
    EXPECT_EQ(frames[0]->geometry(), QRect(0, 0, client.width() / 2, client.height()));
    // Both windows use the truncated half: in a viewport 801 wide each is 400 wide, the second
    // starts at 400 and one column is left over.
    EXPECT_EQ(frames[1]->geometry(),
              QRect(client.width() / 2, 0, client.width() / 2, client.height()));
}

TEST_F(ImageWindows, ASinglePictureKeepsTheSizeItsViewerChose) {
    // Windows side by side, as a user who left a catalogue window unmaximised has them.
    shell.Frame().SetMaximiseCatalogues(false);
    OpenCatalogue catalogue(shell);
    CVelDoc& doc = *catalogue.doc;
    CChildFrame* alone = shell.Frame().GetNavigator().OpenImageFrame(doc, *doc.FindPicture("b"));
    // Noted before arranging, since a window on its own must be left as it is rather than
    // stretched over the whole area.
    const QRect chosen = alone->geometry();
    shell.Frame().GetNavigator().ArrangeImages();
    EXPECT_EQ(alone->geometry(), chosen);
}

TEST_F(ImageWindows, CloseAllImagesKeepsTheCatalogueWindow) {
    OpenCatalogue catalogue(shell);
    OpenAll(shell, *catalogue.doc, {"a", "b"});
    catalogue.doc->SetModifiedFlag(true);
    shell.Frame().GetNavigator().CloseAllImages();
    ProcessEvents();
    EXPECT_TRUE(shell.Frame().GetImageFrames(*catalogue.doc).empty());
    EXPECT_EQ(shell.Active(), catalogue.list);
    EXPECT_TRUE(shell.prompt.GetShown().empty()); // the catalogue stays open: nothing to ask
}

TEST_F(ImageWindows, CloseAllImagesAsksFirstWhenItWouldCloseAModifiedCatalogue) {
    OpenCatalogue catalogue(shell);
    CVelDoc* doc = catalogue.doc;
    OpenAll(shell, *doc, {"a", "b"});
    // With the list closed, the two image windows are the document's last views, so closing them
    // would close the document as well.
    catalogue.list->close();
    ProcessEvents();
    doc->SetModifiedFlag(true);

    shell.prompt.QueueAnswer(PromptAnswer::Cancel);
    shell.Frame().GetNavigator().CloseAllImages();
    ProcessEvents();
    EXPECT_EQ(shell.prompt.Texts(),
              (std::vector<std::string>{"Save changes to " + doc->GetDirectory() + "?"}));
    // Cancel stops the whole operation, not just the closing of one window, so both remain.
    EXPECT_EQ(shell.Frame().GetImageFrames(*doc).size(), 2u);

    // Empties the record of prompts, so that the count below covers the second attempt alone.
    shell.prompt.Clear();
    shell.prompt.QueueAnswer(PromptAnswer::No);
    shell.Frame().GetNavigator().CloseAllImages();
    ProcessEvents();
    EXPECT_EQ(shell.prompt.GetShown().size(), 1u); // asked once, not once per window
    EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_MAINFRAME);
}

TEST_F(ImageWindows, ClosingAWindowAsksOnlyForTheLastView) {
    OpenCatalogue catalogue(shell);
    CVelDoc* doc = catalogue.doc;
    const auto f = OpenAll(shell, *doc, {"a"});
    doc->SetModifiedFlag(true);
    // The image window still shows the document, so closing the list loses no changes and no
    // question is due.
    catalogue.list->close();
    ProcessEvents();
    EXPECT_TRUE(shell.prompt.GetShown().empty());

    shell.prompt.QueueAnswer(PromptAnswer::Cancel);
    f[0]->close();
    ProcessEvents();
    EXPECT_EQ(shell.prompt.GetShown().size(), 1u);
    // Stops the test on failure, because f[0] is closed again below and must still exist.
    ASSERT_EQ(shell.Frame().GetImageFrames(*doc).size(), 1u);

    shell.prompt.QueueAnswer(PromptAnswer::No);
    f[0]->close();
    ProcessEvents();
    EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());
}

TEST_F(ImageWindows, DeletingThePictureClosesItsWindow) {
    OpenCatalogue catalogue(shell);
    CVelDoc* doc = catalogue.doc;
    OpenAll(shell, *doc, {"a", "b"});
    // Nothing here closes the window directly: it goes because its picture has left the document.
    doc->DeletePicture(doc->FindPicture("a"), nullptr);
    ProcessEvents();
    const auto frames = shell.Frame().GetImageFrames(*doc);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->windowTitle(), "b");
}

} // namespace
