/*
 * Drives the running main window and checks what the user meets there: menus, enabled commands,
 * toolbars, captions, the layout kept over a restart and the hand-over of a folder to the file
 * manager. The tests act through shell.Frame(), by commands, opened windows or direct changes to
 * its bars, and read the result back from it. Messages and started programs are read from
 * shell.prompt and shell.launched. Menus and command states depend on the active window, so the
 * order in which windows are opened and closed matters in those tests.
 */
#include "ShellFixture.h"

#include "app/ResourceTables.h"
#include "catalogue/CVelDoc.h"
#include "support/TestRows.h"
#include "views/Resource.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Adds nothing to the started shell but the suite's name, and is the base of OpenerEnds below.
class MainFrame : public StartedShell {};

using Items = std::vector<std::string>;

TEST_F(MainFrame, StartsWithNoDocumentAndTheMainMenu) {
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_MAINFRAME);
    EXPECT_EQ(shell.MenuTitles(), (Items{"&File", "&Edit", "&View", "&Help"}));
    // Whole menus are compared, so order, separators (given as "-") and the shortcut after each
    // tab count too: an item added to a menu has to be added here.
    EXPECT_EQ(shell.MenuItems("&File"),
              (Items{"&New\tCtrl+N", "&Open...\tCtrl+O", "-", "P&rint Setup...", "-", "Recent File",
                     "-", "E&xit\tCtrl+Q"}));
    EXPECT_EQ(shell.MenuItems("&Edit"), (Items{"&Find in Folders...\tCtrl+Shift+F"}));
    EXPECT_EQ(shell.MenuItems("&View"), (Items{"&Toolbars", "Status &Bar", "F&olders"}));
    EXPECT_EQ(shell.MenuItems("&Help"), (Items{"&About Vel..."}));
    EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());
    EXPECT_EQ(shell.chooser.asked, 0);
    EXPECT_TRUE(shell.prompt.GetShown().empty());
    EXPECT_EQ(shell.Frame().GetStatusMessage(), "Ready");
}

// Walks from the list window to an image window and back, then closes both, reading the menu bar's
// id after each step.
TEST_F(MainFrame, MenuBarFollowsTheActiveWindow) {
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    // Kept now, because Active() gives another window once the image window is open, and the list
    // is activated and closed further down.
    CChildFrame* list = shell.Active();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_VELTYPE);
    EXPECT_EQ(shell.MenuTitles(), (Items{"&File", "&Edit", "&View", "&Image", "&Window", "&Help"}));
    EXPECT_EQ(shell.MenuItems("&Image"),
              (Items{"&Open", "-", "Rotate 90 Right\tCtrl+R", "Rotate 180 Right",
                     "Rotate 270 Right\tCtrl+L", "-", "Flip X", "Flip Y", "-", "&Delete\tDel",
                     "Delete &Permanently\tShift+Del", "-", "&Write Descriptions into Pictures",
                     "Write descriptions into the pictures on save"}));
    EXPECT_EQ(
        shell.MenuItems("&Edit"),
        (Items{"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
               "&Paste\tCtrl+V", "-", "Pr&operties...", "-", "&Find in Folders...\tCtrl+Shift+F"}));

    shell.Frame().OpenImageWindow(*doc, *doc->GetPicture(0));
    ProcessEvents();
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_IMAGETYPE);
    EXPECT_EQ(shell.MenuTitles(), (Items{"&File", "&Edit", "&View", "&Image", "&Window", "&Help"}));
    EXPECT_EQ(shell.MenuItems("&View"), (Items{"Zoom &In\t+",
                                               "Zoom &Out\t-",
                                               "&Fit to Window\tCtrl+0",
                                               "&100 %\tCtrl+1",
                                               "-",
                                               "&Never Enlarge",
                                               "-",
                                               "Ne&xt Picture\tSpace",
                                               "Pre&vious Picture\tBackspace",
                                               "Fi&rst Picture\tHome",
                                               "L&ast Picture\tEnd",
                                               "-",
                                               "F&ull Screen\tF11",
                                               "Slides&how\tShift+F5",
                                               "Slidesho&w Interval",
                                               "&Play Videos in Slideshows",
                                               "-",
                                               "&Compare with Next\tC",
                                               "Compare with Next Thr&ee\tShift+C",
                                               "Next Picture After Ra&ting"}));
    EXPECT_EQ(shell.MenuItems("&Image"),
              (Items{"Rotate 90 Right\tCtrl+R", "Rotate 180 Right", "Rotate 270 Right\tCtrl+L", "-",
                     "Flip X", "Flip Y", "-", "&Delete\tDel", "Delete &Permanently\tShift+Del"}));

    shell.Frame().ActivateFrame(list);
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_VELTYPE);

    // The image window is still open, so its menu bar takes over and the document stays.
    list->close();
    ProcessEvents();
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_IMAGETYPE);
    // With its last window the document closes too, which brings back the main menu and leaves the
    // document list empty.
    shell.Active()->close();
    ProcessEvents();
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_MAINFRAME);
    EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());
}

// The windows stand at the end of the menu, numbered from 1 in the order they were opened, with
// the number as the mnemonic.
TEST_F(MainFrame, WindowMenuListsTheOpenWindowsByCaption) {
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    shell.Frame().OpenImageWindow(*doc, *doc->FindPicture("b"));
    QMenu* window = nullptr;
    for (QAction* popup : shell.Frame().menuBar()->actions()) {
        if (popup->text() == "&Window")
            window = popup->menu();
    }
    ASSERT_NE(window, nullptr);
    // Stands in for the user opening the menu, so that the entries are up to date when they are
    // read.
    emit window->aboutToShow();
    const Items items = shell.MenuItems("&Window");
    // Must stop the test here: with fewer than two items, size() - 2 would wrap round and index
    // far outside the vector.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 2], "&1 " + catalogue.dir.Path());
    EXPECT_EQ(items.back(), "&2 b");
}

// One command and whether it is enabled in each of the three states that
// CommandsEnabledInEachState goes through in turn.
struct CommandCase {
    int id;
    // Before any catalogue is opened.
    bool noDocument;
    // With the catalogue's list window active, just after opening.
    bool catalogueWindow;
    // With an image window active; the catalogue's list window is still open behind it.
    bool imageWindow;
};

// One table is walked three times on the same shell, each time against the next column. For
// example, ID_FILE_PRINT is false, true, false: it works in the catalogue window only, while
// ID_IMAGE_ROTATE90 needs the image window.
TEST_F(MainFrame, CommandsEnabledInEachState) {
    const std::vector<CommandCase> cases = {
        {ID_FILE_NEW, true, true, true},
        {ID_FILE_OPEN, true, true, true},
        {ID_FILE_PRINT_SETUP, true, true, true},
        {ID_APP_ABOUT, true, true, true},
        {ID_APP_EXIT, true, true, true},
        {ID_FILE_CLOSE, false, true, true},
        {ID_FILE_SAVE, false, true, true},
        {ID_FILE_SAVE_AS, false, true, true},
        {ID_FILE_PRINT, false, true, false},
        {ID_FILE_PRINT_PREVIEW, false, true, false},
        // Nothing to undo or redo in a catalogue just opened.
        {ID_EDIT_UNDO, false, false, false},
        {ID_EDIT_REDO, false, false, false},
        {ID_IMAGE_DELETE_PERMANENTLY, false, true, true},
        {ID_EDIT_CUT, false, false, false},
        {ID_EDIT_COPY, false, false, false},
        {ID_EDIT_PASTE, false, false, false},
        {ID_OPEN_EXPLORER, false, true, true},
        {ID_WINDOW_NEW, false, true, true},
        {ID_WINDOW_CASCADE, false, true, true},
        {ID_WINDOW_CLOSE_IMAGES, true, true, true},
        {ID_WINDOW_NEXT_IMAGE, true, true, true},
        {ID_WINDOW_PREV_IMAGE, true, true, true},
        {ID_WINDOW_ARRANGE_IMAGES, true, true, true},
        {ID_VIEW_TOOLBAR, true, true, true},
        {ID_VIEW_STATUS_BAR, true, true, true},
        {ID_IMAGE_ROTATE90, false, false, true},
        {ID_NEXT_PANE, false, false, false},
    };
    // So far only files on disk: the first loop needs a shell with no document open.
    CatalogueOnDisk catalogue;
    for (const auto& c : cases) {
        // Adds the command's id to a failure's message, which would otherwise not tell the row.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(shell.Enabled(c.id), c.noDocument);
    }
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(shell.Enabled(c.id), c.catalogueWindow);
    }
    shell.Frame().OpenImageWindow(*doc, *doc->GetPicture(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(shell.Enabled(c.id), c.imageWindow);
    }
    // The toolbar buttons share the menu items' actions.
    EXPECT_FALSE(shell.Frame().GetAction(ID_EDIT_CUT)->isEnabled());
    EXPECT_TRUE(shell.Frame().GetAction(ID_OPEN_EXPLORER)->isEnabled());
}

// No document is open here, so both commands are disabled; ExecuteCommand answers false for them
// and nothing is launched.
TEST_F(MainFrame, DisabledCommandsDoNothing) {
    EXPECT_FALSE(shell.Frame().ExecuteCommand(ID_OPEN_EXPLORER));
    EXPECT_FALSE(shell.Frame().ExecuteCommand(ID_EDIT_PASTE));
    EXPECT_TRUE(shell.launched.empty());
    // The image-window commands are always enabled and do nothing without a window.
    EXPECT_TRUE(shell.Frame().ExecuteCommand(ID_WINDOW_NEXT_IMAGE));
    EXPECT_TRUE(shell.Frame().ExecuteCommand(ID_WINDOW_CLOSE_IMAGES));
}

TEST_F(MainFrame, ToolbarsHoldTheirButtonsWithPromptsAndToolTips) {
    // Reduces a toolbar to its command ids, with 0 for a separator, to compare it with the
    // resource table in one go, order and gaps included.
    auto ids = [](QToolBar* bar) {
        std::vector<int> result;
        for (QAction* action : bar->actions())
            result.push_back(action->isSeparator() ? 0 : action->data().toInt());
        return result;
    };
    EXPECT_EQ(ids(shell.Frame().GetToolBar()), resources::ToolBar(IDR_MAINFRAME));
    EXPECT_EQ(ids(shell.Frame().GetImageBar()), resources::ToolBar(IDR_IMAGEBAR));
    QAction* explorer = shell.Frame().GetAction(ID_OPEN_EXPLORER);
    EXPECT_EQ(explorer->toolTip(), "Open in File Manager");
    EXPECT_FALSE(explorer->icon().isNull());

    // Sends the frame the status tip that hovering over the button would send.
    explorer->showStatusText(&shell.Frame());
    EXPECT_EQ(shell.Frame().GetStatusMessage(), "Open the catalogue's folder in the file manager");
    // An empty prompt is what leaving the button amounts to: the idle text returns.
    shell.Frame().ShowStatusPrompt(QString());
    EXPECT_EQ(shell.Frame().GetStatusMessage(), "Ready");
    // Both toolbars start at the top, the image toolbar on a row under the main one.
    EXPECT_EQ(shell.Frame().toolBarArea(shell.Frame().GetToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(shell.Frame().toolBarArea(shell.Frame().GetImageBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(shell.Frame().toolBarBreak(shell.Frame().GetImageBar()));
}

TEST_F(MainFrame, ViewToolbarTogglesOnlyTheMainToolbar) {
    EXPECT_TRUE(shell.Checked(ID_VIEW_TOOLBAR));
    shell.Frame().ExecuteCommand(ID_VIEW_TOOLBAR);
    // isHidden() tells whether the bar itself was hidden, whatever the state of the windows around
    // it.
    EXPECT_TRUE(shell.Frame().GetToolBar()->isHidden());
    EXPECT_FALSE(shell.Frame().GetImageBar()->isHidden());
    EXPECT_FALSE(shell.Checked(ID_VIEW_TOOLBAR));
    shell.Frame().ExecuteCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(shell.Frame().statusBar()->isHidden());
    EXPECT_FALSE(shell.Checked(ID_VIEW_STATUS_BAR));
}

// Each change departs from the starting layout, where both toolbars are at the top and all bars
// are shown, so a restart that restored nothing would fail.
TEST_F(MainFrame, BarLayoutSurvivesARestart) {
    CMainFrame& first = shell.Frame();
    first.addToolBar(Qt::LeftToolBarArea, first.GetToolBar());
    first.GetImageBar()->hide();
    first.statusBar()->hide();
    ASSERT_TRUE(shell.Restart());
    // Asked for anew, since first refers to the window from before the restart.
    CMainFrame& second = shell.Frame();
    EXPECT_EQ(second.toolBarArea(second.GetToolBar()), Qt::LeftToolBarArea);
    EXPECT_TRUE(second.GetImageBar()->isHidden());
    // Only moved, not hidden: the image toolbar's hidden state must not spread to it.
    EXPECT_FALSE(second.GetToolBar()->isHidden());
    EXPECT_TRUE(second.statusBar()->isHidden());
    // Opened under the application's own names, to see that the layout really went into its
    // settings.
    QSettings settings(CVelApp::kOrganisation, CVelApp::kApplication);
    EXPECT_TRUE(settings.contains("VelBarState/ToolBars"));
}

TEST_F(MainFrame, WindowSizeSurvivesARestart) {
    // A size that fits on the test's screen (800 pixels wide): a larger one is made to fit.
    shell.Frame().resize(720, 530);
    ASSERT_TRUE(shell.Restart());
    // Compares the size without the window's frame, the same measure that resize() sets.
    EXPECT_EQ(shell.Frame().size(), QSize(720, 530));
}

TEST_F(MainFrame, FloatingToolbarStaysFloatingAfterARestart) {
    QToolBar* bar = shell.Frame().GetImageBar();
    // What dragging a toolbar off its dock does: it becomes a window of its own.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    bar->move(300, 200);
    // Needed because changing the window flags hides the widget.
    bar->show();
    // Checks the setup: if the toolbar were still docked, the restart would prove nothing about
    // floating ones.
    ASSERT_TRUE(bar->isFloating());
    ASSERT_TRUE(shell.Restart());
    EXPECT_TRUE(shell.Frame().GetImageBar()->isFloating());
    EXPECT_FALSE(shell.Frame().GetToolBar()->isFloating());
}

TEST_F(MainFrame, OpenFileExplorerPassesTheDirectoryAsOneArgument) {
    CatalogueOnDisk catalogue;
    // A directory whose name holds blanks, quotes and a leading dash.
    const std::string odd = catalogue.dir.File("-my \"best\" photos");
    // The single quotes keep the shell from splitting the path at its blanks or taking the double
    // quotes for its own. They hold only as long as the path has no single quote in it.
    ASSERT_EQ(std::system(("mkdir -p '" + odd + "'").c_str()), 0);
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    // Changed after opening, so the command has to take the directory from the document when it
    // runs.
    doc->m_strDirectory = odd;
    EXPECT_TRUE(shell.Frame().ExecuteCommand(ID_OPEN_EXPLORER));
    ASSERT_EQ(shell.launched.size(), 1u);
    EXPECT_EQ(shell.launched[0].program, "xdg-open");
    // A list of exactly one string: the path is neither split at the blanks nor wrapped in quotes
    // or escaped.
    EXPECT_EQ(shell.launched[0].arguments, QStringList{QString::fromStdString(odd)});
    EXPECT_TRUE(shell.prompt.GetShown().empty());

    // From an image window it is the picture's catalogue directory.
    shell.Frame().OpenImageWindow(*doc, *doc->GetPicture(1));
    shell.Frame().ExecuteCommand(ID_OPEN_EXPLORER);
    // Launches add up in the list, so the second one is at index 1.
    ASSERT_EQ(shell.launched.size(), 2u);
    EXPECT_EQ(shell.launched[1].arguments, QStringList{QString::fromStdString(odd)});
}

TEST_F(MainFrame, OpenInFileManagerTellsWhyWhenTheOpenerCannotStart) {
    CatalogueOnDisk catalogue;
    ASSERT_NE(shell.Open(catalogue.FilePath()), nullptr);
    // Makes the start itself fail with this error number, unlike the OpenerEnds rows, where the
    // program starts and fails later.
    shell.launchRefusal = ENOENT;
    shell.Frame().ExecuteCommand(ID_OPEN_EXPLORER);
    // The message names the folder, then gives the reason after an empty line; ENOENT is told as
    // the opener not being installed.
    EXPECT_EQ(
        shell.prompt.Texts(),
        (std::vector<std::string>{"Could not open in the file manager: " + catalogue.dir.Path() +
                                  "\n\nxdg-open is not installed (the xdg-utils package "
                                  "has it)."}));
}

// xdg-open starts, then ends in failure: the user hears why, once it has ended.
struct OpenerEndCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int exitStatus;
    // 0 when the program ended by itself. The Killed row has exit status 0 and signal 9 and is
    // still a failure, so the status alone does not decide.
    int signal;
    std::string why; // empty: it did not fail
};

// Takes WithParamInterface and not TestWithParam, because MainFrame already brings in
// testing::Test and a second copy of that base would be ambiguous.
class OpenerEnds : public MainFrame, public ::testing::WithParamInterface<OpenerEndCase> {};

TEST_P(OpenerEnds, AFailureSaysWhy) {
    const OpenerEndCase& c = GetParam();
    CatalogueOnDisk catalogue;
    ASSERT_NE(shell.Open(catalogue.FilePath()), nullptr);
    shell.Frame().ExecuteCommand(ID_OPEN_EXPLORER);
    ASSERT_EQ(shell.launched.size(), 1u);
    // Nothing may be said yet: the start went well and the outcome is still open.
    EXPECT_TRUE(shell.prompt.GetShown().empty());
    // Plays the end of the program by calling the callback handed over at the launch.
    shell.launched[0].ended(c.exitStatus, c.signal);
    if (c.why.empty()) {
        EXPECT_TRUE(shell.prompt.GetShown().empty());
    } else {
        EXPECT_EQ(shell.prompt.Texts(),
                  (std::vector<std::string>{"Could not open in the file manager: " +
                                            catalogue.dir.Path() + "\n\n" + c.why}));
    }
}

// Each failing status has its own sentence, so status 3 must not give the text of status 4; status
// 0 without a signal stays silent.
INSTANTIATE_TEST_SUITE_P(
    Statuses, OpenerEnds,
    ::testing::Values(
        OpenerEndCase{"Done", 0, 0, ""},
        OpenerEndCase{"NoProgramOpensIt", 3, 0, "No program that can open it is installed."},
        OpenerEndCase{"TheProgramFailed", 4, 0, "The program that should open it failed."},
        OpenerEndCase{"Gone", 2, 0, "It does not exist."},
        OpenerEndCase{"Killed", 0, 9, "xdg-open was stopped by signal 9."}),
    [](const ::testing::TestParamInfo<OpenerEndCase>& info) { return info.param.name; });

// Two windows on one document carry the same caption, with no number added to tell them apart.
TEST_F(MainFrame, ChildCaptionsComeFromTheViewsOnly) {
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    shell.Frame().ExecuteCommand(ID_WINDOW_NEW);
    const auto frames = shell.Frame().GetFrames(*doc);
    ASSERT_EQ(frames.size(), 2u);
    // The "[*]" is Qt's place for the modified mark; windowTitle() returns it as it was set.
    for (CChildFrame* frame : frames)
        EXPECT_EQ(frame->windowTitle().toStdString(), catalogue.dir.Path() + "[*]");
    // Only the view's widget is renamed; its frame has to follow.
    frames[1]->GetViewWidget()->setWindowTitle("renamed");
    EXPECT_EQ(frames[1]->windowTitle(), "renamed");
}

} // namespace
