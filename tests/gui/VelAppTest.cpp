/*
 * Drives the application from start to exit through ShellFixture and checks what the user would
 * see: menus, windows, prompts and settings. Tests on VelApp get a shell that is already running,
 * while the VelAppStartUp tests make their own, because there the arguments or the stored settings
 * must be in place before Start. Prompts, file dialogs, the directory chooser and launched
 * programs are answered and recorded by the fixture, so a test sets the answer first, runs the
 * command, and then reads the record. Files come from CatalogueOnDisk or TempDir.
 */
#include "ShellFixture.h"

#include "app/CAboutDlg.h"
#include "catalogue/CVelDoc.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "views/Resource.h"
#include "views/ShownCaption.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class VelApp : public StartedShell {};

// Returns the texts of the visible entries among the four recent file actions, in menu order.
// Hidden ones are left out, so an empty list gives an empty vector and not four blank texts.
std::vector<std::string> RecentFileTexts(ShellFixture& shell) {
    std::vector<std::string> texts;
    for (int k = 0; k < 4; ++k) {
        QAction* action = shell.Frame().GetRecentFileAction(k);
        if (action->isVisible())
            texts.push_back(action->text().toStdString());
    }
    return texts;
}

TEST_F(VelApp, AFifthCataloguePushesTheOldestOutAndTheListSurvivesARestart) {
    // Held until the end of the test, since the paths are compared again after the restart and one
    // file is opened once more.
    std::vector<std::unique_ptr<CatalogueOnDisk>> catalogues;
    for (int k = 0; k < 5; ++k)
        catalogues.push_back(std::make_unique<CatalogueOnDisk>(std::vector<std::string>{"a.jpg"}));
    for (const auto& catalogue : catalogues)
        ASSERT_NE(shell.Open(catalogue->FilePath()), nullptr);
    // Newest first: catalogues 0 to 4 are opened in order, so 4 takes the first place, 1 the last,
    // and 0 has dropped out.
    const std::vector<std::string> expected = {
        "&1 " + catalogues[4]->FilePath(), "&2 " + catalogues[3]->FilePath(),
        "&3 " + catalogues[2]->FilePath(), "&4 " + catalogues[1]->FilePath()};
    EXPECT_EQ(RecentFileTexts(shell), expected);

    ASSERT_TRUE(shell.Restart());
    EXPECT_EQ(RecentFileTexts(shell), expected);
    // The same entry is read straight from the settings, which shows under which key the newest
    // path is kept.
    QSettings settings(CVelApp::kOrganisation, CVelApp::kApplication);
    EXPECT_EQ(settings.value("Recent File List/File1").toString().toStdString(),
              catalogues[4]->FilePath());

    // A recent file opens from the menu.
    EXPECT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_MRU_FILE1 + 2));
    // Adding 2 to the first command picks the third entry. The list reads 4, 3, 2, 1, so
    // catalogues[2] must come to the front.
    ASSERT_NE(shell.Active(), nullptr);
    EXPECT_EQ(shell.Active()->GetDocument()->GetPathName(), catalogues[2]->FilePath());
}

TEST_F(VelApp, EmptyRecentListShowsTheGreyedPlaceholder) {
    EXPECT_TRUE(RecentFileTexts(shell).empty());
    // None of the four actions is visible, yet the File menu still has the placeholder's text, and
    // the first entry's command is disabled.
    const auto items = shell.MenuItems("&File");
    EXPECT_NE(std::find(items.begin(), items.end(), "Recent File"), items.end());
    EXPECT_FALSE(shell.Enabled(ID_FILE_MRU_FILE1));
}

TEST_F(VelApp, OpeningAnOpenPathActivatesItsFirstWindow) {
    CatalogueOnDisk first;
    CatalogueOnDisk second({"x.jpg"});
    CVelDoc* doc = shell.Open(first.FilePath());
    CChildFrame* window = shell.Active();
    ASSERT_NE(shell.Open(second.FilePath()), nullptr);
    // A guard for the check below: if the first window were still in front here, finding it active
    // later would prove nothing.
    ASSERT_NE(shell.Active(), window);
    // The extra "/./" spells the same file differently, so comparing the path texts alone would
    // not match them. The same document must come back, and the count stays at 2.
    EXPECT_EQ(shell.Open(first.dir.Path() + "/./pictures.xml"), doc);
    EXPECT_EQ(shell.Active(), window);
    EXPECT_EQ(shell.App().GetDocManager().GetDocuments().size(), 2u);
}

TEST(VelAppStartUp, AMissingPathOnTheCommandLineSaysSoAndTheMainWindowStays) {
    TempDir dir;
    ShellFixture shell;
    // Nothing has been written to the directory, so the path names nothing. Start still succeeds,
    // because a missing path is reported and does not end the program.
    ASSERT_TRUE(shell.Start({dir.File("sumer")}));
    // Events are handled before the checks, so that work the start has left in the queue is seen
    // too.
    ProcessEvents();
    EXPECT_EQ(shell.prompt.Texts(),
              std::vector<std::string>{"The folder " + dir.File("sumer") + " does not exist."});
    EXPECT_TRUE(shell.Frame().isVisible());
    EXPECT_EQ(shell.Active(), nullptr);
    // With no window active the frame has its own menu bar; the next test finds IDR_VELTYPE there
    // once a catalogue is open.
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_MAINFRAME);
}

TEST(VelAppStartUp, CommandLineFileOpensAsACatalogueOfItsDirectory) {
    CatalogueOnDisk catalogue;
    // A file that is there but no catalogue (one that is not there opens nothing).
    fixtures::WriteFile(catalogue.dir.File("anything.txt"), std::string("notes"));
    ShellFixture shell;
    ASSERT_TRUE(shell.Start({catalogue.dir.File("anything.txt")}));
    ProcessEvents();
    ASSERT_NE(shell.Active(), nullptr);
    // The active window gives a general document, so the cast checks its type before the
    // catalogue's own methods are used.
    auto* doc = dynamic_cast<CVelDoc*>(shell.Active()->GetDocument());
    ASSERT_NE(doc, nullptr);
    // The document takes the directory of the named file. The text file itself is not counted as a
    // picture, so the count is 3.
    EXPECT_EQ(doc->GetDirectory(), catalogue.dir.Path());
    EXPECT_EQ(doc->GetPictureCount(), 3);
    EXPECT_EQ(shell.Frame().GetMenuBarId(), IDR_VELTYPE);
}

TEST(VelAppStartUp, SwitchesOfNoDocumentOpenNothing) {
    // Each switch gets a new shell, so a document opened by one could not be mistaken for the work
    // of another.
    for (const char* flag : {"-dde", "-Embedding", "-Automation"}) {
        SCOPED_TRACE(flag);
        ShellFixture shell;
        ASSERT_TRUE(shell.Start({flag}));
        EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());
        // File New asks for a directory, so a count of 0 shows that no new catalogue was begun
        // either.
        EXPECT_EQ(shell.chooser.asked, 0);
    }
}

TEST(VelAppStartUp, UnregisterRemovesTheSettingsAndEnds) {
    ShellFixture shell;
    {
        // The inner block ends the life of this QSettings object, which writes its values out
        // before the application starts.
        QSettings settings(CVelApp::kOrganisation, CVelApp::kApplication);
        settings.setValue("Recent File List/File1", "/old/pictures.xml");
    }
    // False here means that the program is to end instead of running on; the removal has been done
    // by then.
    EXPECT_FALSE(shell.Start({"-Unregister"}));
    EXPECT_EQ(shell.prompt.Texts(),
              (std::vector<std::string>{"System registry entries have been removed and the INI "
                                        "file (if any) was deleted."}));
    // Stopped before the settings are read, so that anything written while closing down would show
    // up in the check.
    shell.Stop();
    QSettings settings(CVelApp::kOrganisation, CVelApp::kApplication);
    // Asks for all keys, not just the one stored above, so a leftover of any name fails the test.
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

TEST_F(VelApp, FileOpenOffersVelFilesFirst) {
    CatalogueOnDisk catalogue;
    shell.fileDialogs.answer = catalogue.FilePath();
    EXPECT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_OPEN));
    ASSERT_EQ(shell.fileDialogs.filtersAsked.size(), 1u);
    // Qt separates filters with two semicolons and preselects the first, so the order decides
    // which files the user sees at once.
    EXPECT_EQ(shell.fileDialogs.filtersAsked[0], "Vel Files (*.xml);;All Files (*)");
    EXPECT_EQ(shell.App().GetDocManager().GetDocuments().size(), 1u);
}

TEST_F(VelApp, FileNewMakesACatalogueAndAsksForItsDirectory) {
    CatalogueOnDisk catalogue;
    // No answer has been set for the chooser yet, and that counts as cancelling. The command must
    // then leave no document behind.
    shell.Frame().ExecuteCommand(ID_FILE_NEW); // cancelled
    EXPECT_EQ(shell.chooser.asked, 1);
    EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());

    shell.chooser.answer = catalogue.dir.Path();
    shell.Frame().ExecuteCommand(ID_FILE_NEW);
    ProcessEvents();
    // The chooser's count runs on through the test: 1 from the cancelled attempt and 1 from this
    // one.
    EXPECT_EQ(shell.chooser.asked, 2);
    ASSERT_NE(shell.Active(), nullptr);
    EXPECT_EQ(ShownCaption(*shell.Active()).toStdString(), catalogue.dir.Path());
}

TEST_F(VelApp, ExitAsksAboutModifiedCataloguesAndCancelKeepsRunning) {
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    doc->SetModifiedFlag(true);
    // Queued before the event is sent, because the prompt needs its answer while the close is
    // being handled.
    shell.prompt.QueueAnswer(PromptAnswer::Cancel);
    QCloseEvent close;
    // sendEvent returns after the frame has handled the event, so the result can be read from it
    // directly. Cancel refuses the close and keeps the document open.
    QApplication::sendEvent(&shell.Frame(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(shell.prompt.Texts(),
              (std::vector<std::string>{"Save changes to " + catalogue.dir.Path() + "?"}));
    EXPECT_EQ(shell.App().GetDocManager().GetDocuments().size(), 1u);

    shell.prompt.QueueAnswer(PromptAnswer::No);
    // A second event is needed: the first one has been refused and still carries that state, while
    // a new one starts out accepted.
    QCloseEvent again;
    QApplication::sendEvent(&shell.Frame(), &again);
    EXPECT_TRUE(again.isAccepted());
    EXPECT_TRUE(shell.App().GetDocManager().GetDocuments().empty());
}

TEST(VelAppStartUp, HomePageOpensTheAddressFromTheSettings) {
    ShellFixture shell;
    {
        // Stored before Start, so the address is there however early the application reads it.
        QSettings settings(CVelApp::kOrganisation, CVelApp::kApplication);
        settings.setValue("HomePage", "https://photos.example.com/vel");
    }
    ASSERT_TRUE(shell.Start());
    // The dialog is given the shell's launcher, so the program it would start is recorded in
    // launched and can be compared.
    CAboutDlg about(shell.App().GetServices().launcher, shell.App().GetHomePage());
    about.OnHomePage();
    ASSERT_EQ(shell.launched.size(), 1u);
    EXPECT_EQ(shell.launched[0].program, "xdg-open");
    EXPECT_EQ(shell.launched[0].arguments, QStringList{"https://photos.example.com/vel"});
    EXPECT_TRUE(shell.prompt.GetShown().empty());
}

// Without an address in the settings the button opens the installed manual, and where that is
// not installed it is not shown.
TEST_F(VelApp, HomePageWithoutAnAddressIsTheInstalledManual) {
    EXPECT_EQ(shell.App().GetHomePage(), "");
    const QTemporaryDir dir;
    const QString manual = dir.filePath("manual.md");
    // The manual's path is passed in, so the result does not depend on what is installed on the
    // machine. At this point the file does not exist.
    CAboutDlg missing(shell.App().GetServices().launcher, "", nullptr, manual);
    // The dialog is not shown, so isVisible would be false in both cases; isHidden tells whether
    // the button itself was hidden.
    EXPECT_TRUE(missing.GetHomePageButton()->isHidden());

    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Using Vel\n");
    file.close();
    // The file exists before this second dialog is constructed, and now the button stays.
    CAboutDlg about(shell.App().GetServices().launcher, "", nullptr, manual);
    EXPECT_FALSE(about.GetHomePageButton()->isHidden());
    about.OnHomePage();
    ASSERT_EQ(shell.launched.size(), 1u);
    EXPECT_EQ(shell.launched[0].program, "xdg-open");
    EXPECT_EQ(shell.launched[0].arguments, QStringList{QUrl::fromLocalFile(manual).toString()});
    EXPECT_TRUE(shell.prompt.GetShown().empty());
    // Just the end of the path is compared, since what comes before it depends on where the
    // program is installed.
    EXPECT_TRUE(CAboutDlg::InstalledManual().endsWith("/share/doc/vel/manual.md"));
}

TEST_F(VelApp, HomePageThatIsNoWebAddressIsNotStarted) {
    // The first address would look like an option to the launched program, and the second names a
    // local file. Neither begins with http or https, so neither may reach the launcher.
    for (const char* address : {"--help", "file:///etc/passwd", ""}) {
        SCOPED_TRACE(address);
        // Cleared in each round, so that the comparison below sees one message. The launched list
        // is not cleared, so a start in an earlier round would also be noticed.
        shell.prompt.Clear();
        // No manual either, wherever one may be installed on this machine.
        CAboutDlg about(shell.App().GetServices().launcher, address, nullptr, QString());
        about.OnHomePage();
        EXPECT_TRUE(shell.launched.empty());
        EXPECT_EQ(
            shell.prompt.Texts(),
            (std::vector<std::string>{std::string("Could not open the home page: ") + address +
                                      "\n\nIt is not a web address (http or https)."}));
    }
}

} // namespace
