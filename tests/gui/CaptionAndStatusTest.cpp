/*
 * Drives a started main window and compares the captions and status bar texts it shows with the
 * words expected. The caption cases run one test body over a table of names and window states,
 * while the other tests each follow one sequence of steps. A catalogue on disk is opened through
 * the shell, then its document, selection or windows are changed and the text is read again.
 * ProcessEvents comes before the reading where windows were opened, maximised or closed; changes
 * to names and selection are read straight away.
 */
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "framework/Prompt.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/TestRows.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/QtText.h"
#include "views/ShownCaption.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>

#include <QApplication>
#include <QCursor>
#include <QRegularExpression>

#include <gtest/gtest.h>

// The main window says which catalogue it shows and what is in it, in the desktop's words. The
// faults: the caption "Vel - pictures.xml" for every catalogue, "Vel - DIR - [DIR]" when
// maximised, and a status bar that only ever said "Ready" beside three empty panes.
namespace {

// One row of the caption table. Its name becomes part of the test's name, where GoogleTest takes
// no spaces or punctuation.
struct CaptionCase {
    const char* name;
    std::string catalogueName; // empty: none
    bool maximised;
    bool imageWindow;
    std::string expected; // "DIR" stands for the catalogue's directory
};

// GoogleTest finds this by argument lookup, so it must stay in the struct's namespace; otherwise
// it would print the parameter as raw bytes.
void PrintTo(const CaptionCase& c, std::ostream* out) {
    *out << c.name;
}

class Caption : public StartedShell, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(Caption, IsVelAndTheCataloguesNameOnce) {
    const CaptionCase& c = GetParam();
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    // With an empty name the document stays as loaded, so nothing has to be saved.
    if (!c.catalogueName.empty()) {
        doc->SetProperties(c.catalogueName, "");
        // Saving removes the "*" that an unsaved change adds to the caption, which the expected
        // texts don't have.
        ASSERT_TRUE(doc->DoSave(doc->GetCatalogueFilePath()));
    }
    if (c.imageWindow)
        shell.Frame().OpenImageWindow(*doc, *doc->GetPicture(0));
    // Maximising comes after the image window is opened, so it applies to whichever window is
    // active by then.
    if (c.maximised)
        shell.Active()->showMaximized();
    ProcessEvents();
    std::string expected = c.expected;
    // The directory is known only at run time: "Vel - DIR" becomes "Vel - " and the path. A
    // catalogue name holding "DIR" would be replaced too, so the table must avoid one.
    if (const auto at = expected.find("DIR"); at != std::string::npos)
        expected.replace(at, 3, catalogue.dir.Path());
    EXPECT_EQ(ShownCaption(shell.Frame()).toStdString(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Caption,
    ::testing::Values(CaptionCase{"WithoutAName", "", false, false, "Vel - DIR"},
                      CaptionCase{"WithAName", "Summer 2026", false, false, "Vel - Summer 2026"},
                      CaptionCase{"MaximisedWithoutAName", "", true, false, "Vel - DIR"},
                      CaptionCase{"MaximisedWithAName", "Summer", true, false, "Vel - Summer"},
                      CaptionCase{"AnImageWindowMaximised", "Summer", true, true, "Vel - Summer"}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

TEST_F(StartedShell, CaptionFollowsARenamedCatalogueAndIsVelAloneWithNothingOpen) {
    EXPECT_EQ(ShownCaption(shell.Frame()), "Vel");
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    doc->SetProperties("Harbour", "");
    // A change not yet saved shows in the caption, of the main window and the list's.
    EXPECT_EQ(ShownCaption(shell.Frame()), "Vel - Harbour*");
    // The list's own caption is the directory even while the catalogue has a name.
    EXPECT_EQ(ShownCaption(*shell.Active()).toStdString(), catalogue.dir.Path() + "*");
    // Without a name the main window falls back to the directory, and the star stays because this
    // change is unsaved too.
    doc->SetProperties("", "");
    EXPECT_EQ(ShownCaption(shell.Frame()).toStdString(), "Vel - " + catalogue.dir.Path() + "*");
    ASSERT_TRUE(doc->DoSave(doc->GetCatalogueFilePath()));
    EXPECT_EQ(ShownCaption(shell.Frame()).toStdString(), "Vel - " + catalogue.dir.Path());
    EXPECT_EQ(ShownCaption(*shell.Active()).toStdString(), catalogue.dir.Path());
}

TEST_F(StartedShell, StatusBarCountsThePicturesAndTheSelectionAtOnce) {
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(shell.Frame().GetStatusMessage(), "3 pictures, 0 selected");
    auto* list = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    ASSERT_NE(list, nullptr);
    // Select adds to what is selected instead of replacing it, so rows 0 and 2 together give 2.
    list->GetSelectionModel()->select(list->GetModel()->index(0, 0), QItemSelectionModel::Select);
    list->GetSelectionModel()->select(list->GetModel()->index(2, 0), QItemSelectionModel::Select);
    EXPECT_EQ(shell.Frame().GetStatusMessage(), "3 pictures, 2 selected");
    // A prompt shown for a menu item gives way to the status again.
    shell.Frame().ShowStatusPrompt("Save the active document");
    // A null text ends the prompt.
    shell.Frame().ShowStatusPrompt(QString());
    EXPECT_EQ(shell.Frame().GetStatusMessage(), "3 pictures, 2 selected");
}

TEST_F(StartedShell, StatusBarShowsAnImageWindowsPictureSizeFileSizeAndZoom) {
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    CPicture* picture = doc->GetPicture(0);
    shell.Frame().OpenImageWindow(*doc, *picture);
    ProcessEvents();
    const QString text = shell.Frame().GetStatusMessage();
    // The expected size comes from the file itself, in units of 1000 with one decimal: 1234 bytes
    // read "1.2 kB" in an English locale.
    const qint64 bytes = static_cast<qint64>(fixtures::ReadFile(picture->GetFullPath()).size());
    const QString size = QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
    // Which picture of how many, then its size, its file's size and the zoom.
    EXPECT_TRUE(text.contains(QRegularExpression(
        "^[1-3] of 3  ·  " + QRegularExpression::escape(ToQString(picture->GetImageName())) +
        "  ·  48 × 32, " + QRegularExpression::escape(size) + ", ")))
        << text.toStdString();
    // Only the ending is checked, as the percentage itself is left open.
    EXPECT_TRUE(text.endsWith(" %")) << text.toStdString();
    // No window: nothing to tell.
    shell.App().GetDocManager().CloseAllDocuments();
    ProcessEvents();
    EXPECT_EQ(shell.Frame().GetStatusMessage(), "Ready");
}

TEST_F(StartedShell, StatusBarHasNoEmptyLockKeyPanes) {
    for (const QLabel* label : shell.Frame().statusBar()->findChildren<QLabel*>())
        EXPECT_FALSE(label->objectName().startsWith("Indicator"))
            << label->objectName().toStdString();
}

} // namespace

namespace {

TEST_F(StartedShell, ALongTurnsProgressIsPaintedInTheStatusBarUnderABusyPointer) {
    ShowProgress("Turning big.gif: 40 %");
    EXPECT_EQ(shell.Frame().statusBar()->currentMessage(), "Turning big.gif: 40 %");
    // The cursor is dereferenced next, so a missing one has to end the test here.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt stacks override cursors. If each step pushed its own, the single empty text below would
    // remove just one and the pointer would stay busy.
    ShowProgress("Turning big.gif: 80 %");
    ShowProgress({});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored once, however many steps";
    EXPECT_TRUE(shell.Frame().statusBar()->currentMessage().isEmpty());
}

} // namespace
