/*
 * Starts the whole shell under a German language setting and compares menus, action tips, the undo
 * text, a message box and Qt's standard buttons with the exact German words. The fixture sets up
 * the language before it builds and starts the shell. Tests that need a document open a catalogue
 * on disk through the shell, act on the document or the frame, and then read the actions or the
 * recorded prompt.
 */
#include "ShellFixture.h"

#include "app/QtTranslations.h"
#include "catalogue/CVelDoc.h"
#include "support/ScopedLanguage.h"
#include "views/Resource.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// The whole shell started in German, as `LANGUAGE=de vel` starts it: Vel's words from its
// catalogue, Qt's own from Qt's translations.
class GermanShell : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shell.Start()); }

    // Declared before the shell, so it is constructed first and, as members are destroyed in
    // reverse order, outlives it.
    ScopedLanguage german{"de", [] { LoadQtTranslations(); }};
    ShellFixture shell;
};

TEST_F(GermanShell, MenusAndTheirItemsAreGerman) {
    EXPECT_EQ(shell.MenuTitles(), (Items{"&Datei", "&Bearbeiten", "&Ansicht", "&Hilfe"}));
    CatalogueOnDisk catalogue;
    ASSERT_NE(shell.Open(catalogue.FilePath()), nullptr);
    // With a document open, two more menus stand between the view and help menus.
    EXPECT_EQ(shell.MenuTitles(),
              (Items{"&Datei", "&Bearbeiten", "&Ansicht", "B&ild", "&Fenster", "&Hilfe"}));
    const Items file = shell.MenuItems("&Datei");
    // Without this check, begin() + 4 could run past the end of a shorter menu.
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(Items(file.begin(), file.begin() + 4),
              (Items{"&Neu\tCtrl+N", "Ö&ffnen...\tCtrl+O", "&Schließen", "S&peichern\tCtrl+S"}));
    EXPECT_EQ(shell.Frame().GetAction(ID_FILE_SAVE)->toolTip().toStdString(), "Speichern");
    EXPECT_EQ(shell.Frame().GetAction(ID_FILE_SAVE)->statusTip().toStdString(),
              "Den aktiven Katalog speichern");
}

// The edit's name goes into the sentence of the menu text, in German too.
TEST_F(GermanShell, UndoNamesTheEditInGerman) {
    CatalogueOnDisk catalogue;
    CVelDoc* doc = shell.Open(catalogue.FilePath());
    ASSERT_NE(doc, nullptr);
    doc->DescribePicture(doc->FindPicture("a"), "Hafen");
    ProcessEvents();
    EXPECT_EQ(shell.Frame().GetAction(ID_EDIT_UNDO)->text().toStdString(),
              "&Rückgängig: Beschreibung\tCtrl+Z");
}

TEST_F(GermanShell, AMessageBoxSaysItsTextInGerman) {
    CatalogueOnDisk catalogue;
    ASSERT_NE(shell.Open(catalogue.FilePath()), nullptr);
    // ENOENT is the error for a program that does not exist, so the message ends with the hint
    // that xdg-open is not installed.
    shell.launchRefusal = ENOENT;
    shell.Frame().ExecuteCommand(ID_OPEN_EXPLORER);
    EXPECT_EQ(shell.prompt.Texts(),
              (Items{"Konnte nicht im Dateimanager geöffnet werden: " + catalogue.dir.Path() +
                     "\n\nxdg-open ist nicht installiert (es steckt im Paket xdg-utils)."}));
}

// Qt's standard buttons, as a message box and the dialogs show them.
TEST_F(GermanShell, QtsOwnButtonsAreGerman) {
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text().toStdString(), "&Ja");
    EXPECT_EQ(buttons.button(QDialogButtonBox::No)->text().toStdString(), "&Nein");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().toStdString(), "Abbrechen");
}

} // namespace
