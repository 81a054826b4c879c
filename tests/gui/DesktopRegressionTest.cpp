/*
 * Runs the desktop application against temporary catalogues and checks what a user would meet:
 * opened documents, prompts, captions, printing, shortcuts and window switching. Some tests make
 * their own ShellFixture so that they can choose the start arguments; those built on StartedShell
 * use its shell member directly. Actions go in as command ids, key events or emitted signals, and
 * ProcessEvents lets pending work finish before results are read. Where a dialog is expected, its
 * WhenShown callback has to be registered before the call that opens the dialog, and it copies out
 * what the test checks afterwards.
 */
#include "GuiCatalogue.h"
#include "ShellFixture.h"

#include "app/GuiServices.h"
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "views/CDocPropertiesDlg.h"
#include "views/CImageViewer.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"
#include "views/ShownCaption.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These empty fixtures give each group its own suite name on top of the same setup. googletest
// wants one fixture class per suite, so a test added to one of these suites must use TEST_F and
// not TEST.
class CatalogueFileNeverRead : public StartedShell {};
class LabelEditorInTheMainWindow : public StartedShell {};
class PrintSetupPrinter : public StartedShell {};
class TurnedPicture : public StartedShell {};
class WindowMenu : public StartedShell {};

// Null both when no window is active and when the active document is of another type, so callers
// assert on the result before using it.
CVelDoc* ActiveCatalogue(ShellFixture& shell) {
    return shell.Active() ? dynamic_cast<CVelDoc*>(shell.Active()->GetDocument()) : nullptr;
}

TEST(DirectoryArgument, OpensTheDirectorysCatalogueFile) {
    CatalogueOnDisk catalogue;
    ShellFixture shell;
    // With and without the trailing "/" a shell's completion adds.
    for (const std::string& argument : {catalogue.dir.Path(), catalogue.dir.Path() + "/"}) {
        SCOPED_TRACE(argument);
        // Restart serves the first pass as well, so both arguments go through the same path and
        // the second pass does not inherit the first one's open document.
        ASSERT_TRUE(shell.Restart({argument}));
        ProcessEvents();
        CVelDoc* doc = ActiveCatalogue(shell);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetPathName(), catalogue.FilePath());
        EXPECT_TRUE(doc->WasCatalogueFileRead());
        // On the second pass this also requires the added slash to be dropped: "dir/" has to come
        // out as "dir".
        EXPECT_EQ(doc->GetDirectory(), catalogue.dir.Path());
        EXPECT_TRUE(shell.prompt.Texts().empty());
    }
}

TEST(DirectoryArgument, WithoutCatalogueFileOpensQuietlyAsANewCatalogue) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("one.jpg"), 40, 30);
    fixtures::WriteJpeg(dir.File("two.jpg"), 30, 40);
    ShellFixture shell;
    ASSERT_TRUE(shell.Start({dir.Path()}));
    ProcessEvents();
    CVelDoc* doc = ActiveCatalogue(shell);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(shell.prompt.Texts().empty());
    EXPECT_EQ(shell.chooser.asked, 0);
    EXPECT_EQ(doc->GetDirectory(), dir.Path());
    EXPECT_EQ(doc->GetPictureCount(), 2);
    // Scanning found two pictures, but that must not count as an edit, and no path name may be set
    // while pictures.xml does not exist.
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ShownCaption(*shell.Active()).toStdString(), dir.Path());
    EXPECT_FALSE(fixtures::Exists(dir.File("pictures.xml")));

    // The directory again brings the same catalogue forward; Save writes its file.
    EXPECT_EQ(shell.App().OpenDocumentFile(dir.Path()), doc);
    // The document's path name is still empty, so the match must come from its directory. The same
    // pointer and a count of 1 show that no second document was made.
    EXPECT_EQ(shell.App().GetDocManager().GetDocuments().size(), 1u);
    EXPECT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_SAVE));
    EXPECT_TRUE(fixtures::Exists(dir.File("pictures.xml")));
    EXPECT_TRUE(shell.prompt.Texts().empty());
    // File New still asks for its directory afterwards.
    shell.Frame().ExecuteCommand(ID_FILE_NEW);
    // The count runs from the start of the test, so 1 also shows that the save above never asked
    // for a directory.
    EXPECT_EQ(shell.chooser.asked, 1);
}

TEST(DirectoryArgument, AnUnreadableCatalogueFileIsStillReported) {
    CatalogueOnDisk catalogue;
    // Both tags are left unclosed, so the file exists and can be opened but does not parse as XML.
    fixtures::WriteFile(catalogue.FilePath(), std::string("<Pictures><Document>"));
    ShellFixture shell;
    ASSERT_TRUE(shell.Start({catalogue.dir.Path()}));
    ProcessEvents();
    CVelDoc* doc = ActiveCatalogue(shell);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->WasCatalogueFileRead());
    ASSERT_EQ(shell.prompt.Texts().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with this text. Whatever follows the path is left open.
    EXPECT_EQ(shell.prompt.Texts()[0].rfind("Failed to load DOM from " + catalogue.FilePath(), 0),
              0u);
}

TEST_F(PrintSetupPrinter, IsThePrinterCatalogueWindowsPrintOn) {
    CatalogueOnDisk catalogue;
    ASSERT_NE(shell.Open(catalogue.FilePath()), nullptr);
    // What Print Setup chose: a PDF file.
    QPrinter& printer = shell.App().GetPrinter();
    // printer refers to the application's own object, so these settings still hold when the print
    // command below runs. A copy would leave that command without the file name.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(catalogue.dir.File("sheet.pdf")));
    EXPECT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(shell.prompt.Texts().empty());
    const auto pdf = fixtures::ReadFile(catalogue.dir.File("sheet.pdf"));
    // Has to stop the test on a short file, because the next check reads four bytes from the
    // beginning.
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
}

TEST(PropertyDialogs, OpenOverTheMainWindowEvenWhenItIsNotActive) {
    GuiServices services;
    CatalogueOnDisk catalogue;
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    // The expected parent is the frame handed over here, whichever window has the focus; the test
    // body never activates the frame.
    services.SetMainWindow(&shell.Frame());
    QWidget* parent = nullptr;
    // The parent is noted while the dialog exists, and rejecting the dialog lets EditProperties
    // finish. As parent starts out null, a dialog that never appears fails the comparison too.
    WhenShown<CDocPropertiesDlg>([&parent](CDocPropertiesDlg& dialog) {
        parent = dialog.parentWidget();
        dialog.reject();
    });
    doc->EditProperties();
    EXPECT_EQ(parent, &shell.Frame());
}

// Runs "-p" once with a print that succeeds and once with one that fails. Success must give no
// prompt and status 0, failure one message and status 1.
TEST(CommandLinePrint, AFailedPrintIsReportedAndEndsWithAFailureStatus) {
    CatalogueOnDisk catalogue;
    for (const bool prints : {true, false}) {
        SCOPED_TRACE(prints);
        ShellFixture shell; // settings and prompts of a first run
        CVelApp::Services services;
        services.views = MakeVelViewKit();
        int asked = 0;
        // Replaced before services is moved into the application, so no real printing takes place.
        // The lambda captures by reference, which works because catalogue, asked and prints are
        // all declared before app and outlive it.
        services.views.printCatalogue = [&](CVelDoc& document, QPrinter&) {
            ++asked;
            EXPECT_EQ(document.GetDirectory(), catalogue.dir.Path());
            return prints;
        };
        CVelApp app(std::move(services));
        // False is expected on both passes, so it does not tell a failed print from a good one.
        // That difference shows in the prompt and in ExitInstance.
        EXPECT_FALSE(app.InitInstance({"-p", catalogue.dir.Path()}));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(shell.prompt.Texts(),
                  prints ? std::vector<std::string>{}
                         : std::vector<std::string>{"The contact sheet could not be printed."});
        EXPECT_EQ(app.ExitInstance(), prints ? 0 : 1);
    }
}

} // namespace

namespace {

TEST_F(LabelEditorInTheMainWindow, KeepsTheClipboardAndEditingKeys) {
    CatalogueOnDisk catalogue({"a.jpg", "b.jpg"});
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    // Qt triggers a window's shortcuts only while that window is active. setActiveWindow makes Qt
    // treat the frame as active even if the platform does not grant the request.
    shell.Frame().activateWindow();
    QApplication::setActiveWindow(&shell.Frame());
    // The window's shortcuts are live: Ctrl+S in the list saves.
    doc->SetModifiedFlag(true);
    auto* view = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    ASSERT_NE(view, nullptr);
    view->GetItemView()->setFocus();
    QTest::keyClick(view->GetItemView(), Qt::Key_S, Qt::ControlModifier);
    // Stops the test if Ctrl+S did not save: without live shortcuts, nothing would compete with
    // the editor for the keys below and the later checks would prove little.
    ASSERT_FALSE(doc->IsModified());

    const QModelIndex first = view->GetModel()->index(0, 0);
    view->GetSelectionModel()->select(first, QItemSelectionModel::Select);
    view->GetItemView()->setCurrentIndex(first);
    view->GetItemView()->edit(first);
    // The line edit is created by edit() somewhere below the view, so it can be looked up only
    // after that call.
    QLineEdit* editor = view->GetItemView()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QApplication::clipboard()->setText("pasted");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "pasted");
    // The text goes from "pasted" to empty after select all and cut, and back to "pasted" after
    // undo, so each key has to reach the line edit and not a window shortcut.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "pasted");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "pasted");
}

} // namespace

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // Qt removes the filter when this object is destroyed, so a counter may go out of scope before
    // the widget it watches.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the widget still paints while it is being counted.
        return false;
    }
    int paints = 0;
};

TEST_F(TurnedPicture, IsDrawnAnewInTheCatalogueListBesideItsWindow) {
    // Windows side by side, as a user who left a catalogue window unmaximised has them.
    shell.Frame().SetMaximiseCatalogues(false);
    CatalogueOnDisk catalogue({"turn.jpg"});
    // Sides of 64 and 48 differ, so a quarter turn changes the picture's shape to 48 by 64.
    fixtures::WriteJpeg(catalogue.dir.File("turn.jpg"), 64, 48);
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    auto* list = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    ASSERT_NE(list, nullptr);
    CPicture* picture = doc->FindPicture("turn");
    shell.Frame().OpenImageWindow(*doc, *picture);
    // Handles the paints caused by opening the image window now, before the counter is attached,
    // so that they are not taken for the rotation's.
    ProcessEvents();
    auto* viewer = qobject_cast<CImageViewer*>(shell.Active()->GetViewWidget());
    ASSERT_NE(viewer, nullptr);
    const std::uint64_t before = picture->GetListBitmapVersion();

    // Item views draw their items on the viewport, so a filter on the view itself would miss these
    // paints.
    PaintCounter counter(list->GetItemView()->viewport());
    viewer->GetCommands().Run(ID_IMAGE_ROTATE90);
    ProcessEvents();
    EXPECT_NE(picture->GetListBitmapVersion(), before);
    EXPECT_GT(counter.paints, 0);
}

} // namespace

namespace {

TEST(PictureArgument, OpensItsDirectorysCatalogueAndItsOwnWindow) {
    CatalogueOnDisk catalogue;
    {
        // This document is gone before the shell starts, so the description can reach the document
        // checked below only through the saved file.
        CVelDoc described;
        described.SetScanThumbnails(CPicture::Thumbnails::Defer);
        ASSERT_TRUE(described.LoadCatalogue(catalogue.FilePath()));
        described.FindPicture("b")->SetDescription("The second one");
        ASSERT_EQ(described.SaveCatalogue(catalogue.FilePath()), 0);
    }
    ShellFixture shell;
    ASSERT_TRUE(shell.Start({catalogue.dir.File("b.jpg")}));
    ProcessEvents();
    EXPECT_TRUE(shell.prompt.Texts().empty());
    ASSERT_NE(shell.Active(), nullptr);
    EXPECT_TRUE(shell.Active()->IsImageWindow());
    EXPECT_EQ(ShownCaption(*shell.Active()), "b");
    auto* doc = dynamic_cast<CVelDoc*>(shell.Active()->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), catalogue.FilePath());
    EXPECT_EQ(doc->FindPicture("b")->GetDescription(), "The second one");
    // One frame is the catalogue's window, the other the picture's own.
    EXPECT_EQ(shell.Frame().GetFrames(*doc).size(), 2u);
}

TEST_F(CatalogueFileNeverRead, IsNotReplacedWithoutAsking) {
    CatalogueOnDisk catalogue;
    const std::string before = fixtures::ReadText(catalogue.FilePath());
    // Lies in the same directory as the existing catalogue file, which is what makes the later
    // save run into that file.
    fixtures::WriteFile(catalogue.dir.File("notes.txt"), std::string("not a catalogue"));
    CVelDoc* doc = shell.Open(catalogue.dir.File("notes.txt"));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(shell.prompt.Texts().size(), 1u); // notes.txt could not be read
    // Drops the read failure, so that the comparison below covers the save's question alone.
    shell.prompt.Clear();
    doc->SetModifiedFlag(true);
    // Queued ahead of the command, because the question comes up while the command runs.
    shell.prompt.QueueAnswer(PromptAnswer::No);
    shell.Frame().ExecuteCommand(ID_FILE_SAVE);
    EXPECT_EQ(shell.prompt.Texts(),
              std::vector<std::string>{"The directory already holds a catalogue file:\n" +
                                       catalogue.FilePath() + "\n\nReplace it?"});
    EXPECT_EQ(fixtures::ReadText(catalogue.FilePath()), before);
    // After a No the file keeps its text and the document stays modified, so the change still
    // counts as unsaved.
    EXPECT_TRUE(doc->IsModified());
}

} // namespace

namespace {

TEST_F(PrintSetupPrinter, IsChosenInThePrintDialogWithAnOkButton) {
    QPrinter* chosenOn = nullptr;
    QString title;
    QStringList buttons;
    WhenShown<QPrintDialog>([&](QPrintDialog& dialog) {
        chosenOn = dialog.printer();
        title = dialog.windowTitle();
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        dialog.reject();
    });
    // True is expected although the callback rejects the dialog.
    EXPECT_TRUE(shell.Frame().ExecuteCommand(ID_FILE_PRINT_SETUP));
    EXPECT_EQ(chosenOn, &shell.App().GetPrinter());
    EXPECT_EQ(title, "Print Setup");
    // The accepting button must read OK, with no print button left beside it. text() keeps the
    // mnemonic's ampersand, hence "&Print".
    EXPECT_TRUE(buttons.contains("OK")) << buttons.join(", ").toStdString();
    EXPECT_FALSE(buttons.contains("&Print")) << buttons.join(", ").toStdString();
}

} // namespace

namespace {

TEST_F(WindowMenu, ReachesWindowsPastTheNinthThroughMoreWindows) {
    std::vector<std::string> names;
    // 'a' to 'k' makes eleven pictures; their windows and the catalogue's own give the twelve
    // frames expected below.
    for (char c = 'a'; c <= 'k'; ++c)
        names.push_back(std::string(1, c) + ".jpg");
    CatalogueOnDisk catalogue(names);
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    std::vector<CPicture*> pictures;
    for (int slot = 0; slot < doc->GetPictureCount(); ++slot)
        pictures.push_back(doc->GetPicture(slot));
    shell.Frame().OpenImageWindows(*doc, pictures);
    ProcessEvents();
    const auto frames = shell.Frame().GetFrames(*doc);
    ASSERT_EQ(frames.size(), 12u);
    // Starts from the first window, so that ending on the last one can only come from the choice
    // in the dialog.
    shell.Frame().ActivateFrame(frames.front());

    QMenu* windowMenu = nullptr;
    for (QAction* action : shell.Frame().menuBar()->actions()) {
        if (action->text() == "&Window")
            windowMenu = action->menu();
    }
    ASSERT_NE(windowMenu, nullptr);
    // Stands in for the user opening the menu, so that entries built on this signal exist before
    // they are searched.
    emit windowMenu->aboutToShow();
    QAction* more = nullptr;
    for (QAction* action : windowMenu->actions()) {
        if (action->text() == "&More Windows...")
            more = action;
    }
    ASSERT_NE(more, nullptr);
    QStringList listed;
    WhenShown<QInputDialog>([&listed](QInputDialog& dialog) {
        listed = dialog.comboBoxItems();
        auto* list = dialog.findChild<QListView*>();
        ASSERT_NE(list, nullptr);
        // Rows count from 0, so row 11 is the last of twelve and has to stand for frames.back().
        list->setCurrentIndex(list->model()->index(11, 0));
        dialog.accept();
    });
    more->trigger();
    EXPECT_EQ(listed.size(), 12);
    EXPECT_EQ(shell.Active(), frames.back());
    EXPECT_EQ(ShownCaption(*shell.Active()).toStdString(), pictures.back()->GetBaseName());
}

} // namespace
