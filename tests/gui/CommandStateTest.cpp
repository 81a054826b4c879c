/*
 * Drives a started main window on a three-picture catalogue and reads the enabled, checked,
 * visible and text state of its actions. The fixture opens the document, keeps its list view, and
 * each test then changes something through a view, a window, a bar, the recent files or the
 * document, and asks the shell for the state straight afterwards. Questions go to a scripted
 * prompt, whose answers have to be queued before the command that asks. The last test differs: it
 * processes events and then looks for repeating timers.
 */
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "views/CImageViewer.h"
#include "views/CVelView.h"
#include "views/Resource.h"
#include "views/ShownCaption.h"

#include <QAction>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

// Every action shows its command's state the moment the event that changes it happens: no
// check here lets the event loop run between the event and the look at the action.
namespace {

class CommandState : public ::testing::Test {
protected:
    // The ASSERTs stop the test here when the program or the catalogue did not open; Google Test
    // then skips the test body, so the tests can use doc and list without checking them for null.
    void SetUp() override {
        ASSERT_TRUE(shell.Start());
        doc = shell.Open(catalogue.FilePath());
        ASSERT_NE(doc, nullptr);
        list = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
        ASSERT_NE(list, nullptr);
    }

    // Counts on OpenImageWindow making the new window the active one, since the viewer is read
    // from the active window. The result is null when that window holds some other view, so
    // callers assert on it.
    CImageViewer* OpenImage(int slot) {
        shell.Frame().OpenImageWindow(*doc, *doc->GetPicture(slot));
        return qobject_cast<CImageViewer*>(shell.Active()->GetViewWidget());
    }

    // Declared before the shell because members are destroyed in reverse order: the shell goes
    // first, while the catalogue object whose file it opened still exists.
    CatalogueOnDisk catalogue;
    ShellFixture shell;
    // Borrowed pointers, filled by SetUp. Closing the document's last window may end what they
    // point to, so neither is used after ID_FILE_CLOSE.
    CVelDoc* doc = nullptr;
    CVelView* list = nullptr;
};

TEST_F(CommandState, ListModeCheckFollowsTheViewAtOnce) {
    EXPECT_TRUE(shell.Checked(ID_VIEW_ICON));
    // Here the view changes first and the action has to follow; the ExecuteCommand below goes the
    // other way, from the command to the view. Each step also checks that the former mode lost its
    // check mark.
    list->SetViewType(CVelView::ViewType::Report);
    EXPECT_TRUE(shell.Checked(ID_VIEW_REPORT));
    EXPECT_FALSE(shell.Checked(ID_VIEW_ICON));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_LIST));
    EXPECT_EQ(list->GetViewType(), CVelView::ViewType::List);
    EXPECT_TRUE(shell.Checked(ID_VIEW_LIST));
    EXPECT_FALSE(shell.Checked(ID_VIEW_REPORT));
}

TEST_F(CommandState, ActiveWindowDecidesAtOnce) {
    EXPECT_TRUE(shell.Enabled(ID_FILE_PRINT));
    EXPECT_FALSE(shell.Enabled(ID_IMAGE_ROTATE90));
    CImageViewer* viewer = OpenImage(0);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(shell.Enabled(ID_IMAGE_ROTATE90));
    EXPECT_FALSE(shell.Enabled(ID_FILE_PRINT));
    EXPECT_FALSE(shell.Enabled(ID_VIEW_ICON));
    // Takes the first of the document's frames to be the list's, which was opened before the image
    // window. The checks that follow hold only if the list is active again.
    shell.Frame().ActivateFrame(shell.Frame().GetFrames(*doc).front());
    EXPECT_FALSE(shell.Enabled(ID_IMAGE_ROTATE90));
    EXPECT_TRUE(shell.Enabled(ID_FILE_PRINT));
    EXPECT_TRUE(shell.Checked(ID_VIEW_ICON));
}

TEST_F(CommandState, ImageCommandsFollowTheViewersPicture) {
    CImageViewer* viewer = OpenImage(1);
    ASSERT_NE(viewer, nullptr);
    // A viewer without a picture stays the active view, so this separates commands that need a
    // picture from those that need only the window, such as ID_EDIT_PROPERTIES.
    viewer->SetPicture(nullptr);
    EXPECT_FALSE(shell.Enabled(ID_IMAGE_ROTATE90));
    EXPECT_FALSE(shell.Enabled(ID_IMAGE_DELETE));
    EXPECT_TRUE(shell.Enabled(ID_EDIT_PROPERTIES));
    viewer->SetPicture(doc->GetPicture(1));
    EXPECT_TRUE(shell.Enabled(ID_IMAGE_FLIPX));
}

TEST_F(CommandState, ClosingTheLastWindowDisablesTheDocumentCommandsAtOnce) {
    EXPECT_TRUE(shell.Enabled(ID_FILE_SAVE));
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_CLOSE));
    EXPECT_FALSE(shell.Enabled(ID_FILE_SAVE));
    EXPECT_FALSE(shell.Enabled(ID_OPEN_EXPLORER));
    EXPECT_FALSE(shell.Enabled(ID_FILE_PRINT));
    // The counterpart to the disabled commands: a new catalogue can be started with no document
    // open.
    EXPECT_TRUE(shell.Enabled(ID_FILE_NEW));
}

TEST_F(CommandState, BarChecksFollowTheBarsHoweverTheyAreHidden) {
    // A toolbar's own context menu hides it without the View menu.
    shell.Frame().GetToolBar()->hide();
    EXPECT_FALSE(shell.Checked(ID_VIEW_TOOLBAR));
    shell.Frame().statusBar()->hide();
    EXPECT_FALSE(shell.Checked(ID_VIEW_STATUS_BAR));
    shell.Frame().GetToolBar()->show();
    EXPECT_TRUE(shell.Checked(ID_VIEW_TOOLBAR));
}

TEST_F(CommandState, RecentFilesFollowTheListAtOnce) {
    // Starts from an empty list, so that the path added below takes the first place whatever was
    // opened before.
    shell.App().GetDocManager().GetRecentFiles().Clear();
    EXPECT_FALSE(shell.Enabled(ID_FILE_MRU_FILE1));
    EXPECT_FALSE(shell.Frame().GetRecentFileAction(0)->isVisible());
    shell.App().GetDocManager().GetRecentFiles().Add("/photos/pictures.xml");
    EXPECT_TRUE(shell.Enabled(ID_FILE_MRU_FILE1));
    EXPECT_TRUE(shell.Frame().GetRecentFileAction(0)->isVisible());
    // Index 0 is shown as number 1, and the ampersand makes that digit the menu item's access key.
    EXPECT_EQ(shell.Frame().GetRecentFileAction(0)->text(), "&1 /photos/pictures.xml");
    EXPECT_FALSE(shell.Enabled(ID_FILE_MRU_FILE2));
}

TEST_F(CommandState, TitleFollowsTheActiveCataloguesName) {
    // The modified flag accounts for the asterisk at the end of the expected caption.
    doc->SetModifiedFlag(true);
    doc->SetProperties("Summer", "");
    EXPECT_EQ(ShownCaption(shell.Frame()), "Vel - Summer*");
}

TEST_F(CommandState, DeleteMeansWhatTheActiveViewMeans) {
    // In the list, with nothing selected, it says so; in an image window it asks first.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_IMAGE_DELETE));
    // Compares the whole list of texts, so a second message would fail the test as well.
    EXPECT_EQ(shell.prompt.Texts(), std::vector<std::string>{"Please select an image to delete."});
    shell.prompt.Clear();
    ASSERT_NE(OpenImage(0), nullptr);
    const std::string name = doc->GetPicture(0)->GetImageName();
    // Queued before the trigger, because the question is asked and answered inside that call.
    shell.prompt.QueueAnswer(PromptAnswer::No);
    shell.Frame().GetAction(ID_IMAGE_DELETE)->trigger();
    EXPECT_EQ(shell.prompt.Texts(),
              std::vector<std::string>{"Move \"" + name + "\" to the Trash?"});
    EXPECT_EQ(doc->GetPictureCount(), 3);
}

TEST_F(CommandState, NoTimerRunsWhileTheWindowIsIdle) {
    OpenImage(0);
    // Lets the work posted while the windows opened finish, so that only what keeps running is
    // looked at.
    ProcessEvents();
    // findChildren searches the whole tree below the main window. A single-shot timer may still be
    // pending; only an active repeating one fails, and its object name is printed to help find it.
    for (const QTimer* timer : shell.Frame().findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive() && !timer->isSingleShot())
            << timer->objectName().toStdString();
}

} // namespace
