/*
 * Checks the two properties dialogs, first on their own and then through the document calls that
 * show them. The stand-alone tests look at captions, labels, Tab order, initial focus and the
 * effect of keys; where they need contents, they set the dialog's fields and call LoadControls to
 * bring these into the widgets. The later tests install a PropertiesDialogs object, register with
 * WhenShown what to do once the dialog is up, call the document's edit method and then look at the
 * picture or catalogue. The installed object is a local, so it is taken out again before the test
 * ends.
 */
#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/TestRows.h"
#include "views/CDocPropertiesDlg.h"
#include "views/CImageInfoDlg.h"
#include "views/PropertiesDialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The chain of widgets the Tab key visits, from the first.
std::vector<QWidget*> TabChain(QWidget* first) {
    std::vector<QWidget*> chain{first};
    // Qt links the widgets of a window in a ring, so the walk is over when it comes back to first.
    for (QWidget* next = first->nextInFocusChain(); next != first;
         next = next->nextInFocusChain()) {
        // The ring also holds widgets that Tab passes by, such as the labels. The policy is a set
        // of bits, so a StrongFocus widget counts as well.
        if (next->focusPolicy() & Qt::TabFocus)
            chain.push_back(next);
    }
    return chain;
}

// Sends the event straight to the widget, so its focus-out handling runs at once, even in a dialog
// that was never shown and has no real focus to lose.
void LoseFocus(QWidget* widget) {
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &focusOut);
}

TEST(ImageInfoDialog, CaptionLabelsAndTabOrderAsSeen) {
    CImageInfoDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Image Information");
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    // Looks for each text among the labels, in any order and with others allowed. The match is
    // exact, so the space after "Filename:" counts.
    for (const char* text :
         {"Filename: ", "Description:", "Width:", "Height:", "Image", "Thumb100", "Thumb400"})
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_EQ(TabChain(dialog.FileNameEdit()),
              (std::vector<QWidget*>{dialog.FileNameEdit(), dialog.DescriptionEdit(),
                                     dialog.CancelButton(), dialog.OkButton()}));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
}

TEST(DocPropertiesDialog, CaptionLabelsAndTabOrderAsSeen) {
    CDocPropertiesDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Document Properties");
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    // Compares the complete list, so an added label or a changed order fails here, unlike in the
    // image dialog's test.
    EXPECT_EQ(labels, QStringList({"Name:", "Description:"}));
    EXPECT_EQ(TabChain(dialog.NameEdit()),
              (std::vector<QWidget*>{dialog.NameEdit(), dialog.DescriptionEdit(),
                                     dialog.CancelButton(), dialog.OkButton()}));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
}

// Each dialog as it opens: its first field, the text that field starts with.
struct OpenDialog {
    // Owns the widgets that the two pointers below refer to; they are valid only as long as this
    // dialog lives.
    std::unique_ptr<QDialog> dialog;
    QLineEdit* first = nullptr;
    QPlainTextEdit* description = nullptr;
};

OpenDialog OpenDocumentProperties() {
    auto dialog = std::make_unique<CDocPropertiesDlg>();
    dialog->m_strName = "Holiday";
    dialog->LoadControls();
    // Both widget pointers are fetched before the return statement, which moves the dialog out of
    // this variable.
    QLineEdit* first = dialog->NameEdit();
    QPlainTextEdit* description = dialog->DescriptionEdit();
    return {std::move(dialog), first, description};
}

OpenDialog OpenImageInformation() {
    auto dialog = std::make_unique<CImageInfoDlg>();
    dialog->m_fields.fileName = "IMG_0001";
    dialog->m_fields.description = "Dunes";
    dialog->LoadControls();
    QLineEdit* first = dialog->FileNameEdit();
    QPlainTextEdit* description = dialog->DescriptionEdit();
    return {std::move(dialog), first, description};
}

// The fault: the dialogs opened with the focus on OK, so typed text went nowhere and a Space
// pressed OK and closed the dialog.
struct KeysCase {
    const char* name;
    // A function rather than a dialog, so that each test builds its own while it runs and not when
    // the suite is instantiated.
    OpenDialog (*open)();
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool inDescription;
    int result; // what the dialog ended with; -1: still open
};

class DialogReadyToType : public ::testing::TestWithParam<KeysCase> {};

TEST_P(DialogReadyToType, OpensInTheFirstFieldWithItsTextSelected) {
    const KeysCase& c = GetParam();
    OpenDialog open = c.open();
    // The finished signal carries 0 for Rejected and 1 for Accepted, so -1 cannot be mistaken for
    // either.
    int result = -1;
    QObject::connect(open.dialog.get(), &QDialog::finished, [&result](int code) { result = code; });
    // Unlike exec, show returns at once, which leaves the test free to send keys itself; the event
    // pass lets the dialog finish opening.
    open.dialog->show();
    QApplication::processEvents();
    // Asks the dialog for its own focus child, which does not depend on the window being the
    // active one.
    EXPECT_EQ(open.dialog->focusWidget(), open.first);
    EXPECT_EQ(open.first->selectedText(), open.first->text());
    // Without this, two empty strings would satisfy the comparison above.
    EXPECT_FALSE(open.first->text().isEmpty());

    QWidget* target = open.first;
    if (c.inDescription) {
        open.description->setFocus();
        target = open.description;
    }
    QTest::keyClick(target, c.key, c.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(result, c.result);
    // With "Holiday" fully selected, a typed Space leaves just " "; without the selection the old
    // text would still be there.
    if (c.key == Qt::Key_Space && !c.inDescription) {
        EXPECT_EQ(open.first->text(), " ") << "typing replaces the selected text";
    }
}

// Enter depends on the field: in the first one it accepts, in the description it starts a line and
// leaves the dialog open, where Ctrl+Enter accepts instead. Space in the first field must type and
// not press a button, so it also expects -1.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogReadyToType,
    ::testing::Values(
        KeysCase{"PropertiesSpaceTypes", OpenDocumentProperties, Qt::Key_Space, {}, false, -1},
        KeysCase{"PropertiesEnterIsOk",
                 OpenDocumentProperties,
                 Qt::Key_Return,
                 {},
                 false,
                 QDialog::Accepted},
        KeysCase{"PropertiesEscapeIsCancel",
                 OpenDocumentProperties,
                 Qt::Key_Escape,
                 {},
                 false,
                 QDialog::Rejected},
        KeysCase{"PropertiesEnterInTheDescriptionStartsALine",
                 OpenDocumentProperties,
                 Qt::Key_Return,
                 {},
                 true,
                 -1},
        KeysCase{"PropertiesCtrlEnterInTheDescriptionIsOk", OpenDocumentProperties, Qt::Key_Return,
                 Qt::ControlModifier, true, QDialog::Accepted},
        KeysCase{"InformationSpaceTypes", OpenImageInformation, Qt::Key_Space, {}, false, -1},
        KeysCase{"InformationEnterIsOk",
                 OpenImageInformation,
                 Qt::Key_Return,
                 {},
                 false,
                 QDialog::Accepted},
        KeysCase{"InformationEscapeIsCancel",
                 OpenImageInformation,
                 Qt::Key_Escape,
                 {},
                 false,
                 QDialog::Rejected},
        KeysCase{"InformationCtrlEnterInTheDescriptionIsOk", OpenImageInformation, Qt::Key_Return,
                 Qt::ControlModifier, true, QDialog::Accepted}),
    RowName);

struct FocusCase {
    const char* description;
    const char* typedName;
    const char* expectedDescription;
};

class FileNameFocusLoss : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FileNameFocusLoss, CopiesANewFileNameIntoAnEmptyDescriptionOnly) {
    const FocusCase& c = GetParam();
    CImageInfoDlg dialog;
    dialog.m_fields.fileName = "IMG_0001";
    dialog.m_fields.description = c.description;
    dialog.LoadControls();
    // Setting the text does not move the focus, so the focus loss is sent separately on the next
    // line.
    dialog.FileNameEdit()->setText(c.typedName);
    LoseFocus(dialog.FileNameEdit());
    EXPECT_EQ(dialog.DescriptionEdit()->toPlainText().toStdString(), c.expectedDescription);
}

// An empty description takes the new name "Harbour"; "Boats" is kept; and a name left at
// "IMG_0001" is not copied, although the description is empty.
INSTANTIATE_TEST_SUITE_P(Cases, FileNameFocusLoss,
                         ::testing::Values(FocusCase{"", "Harbour", "Harbour"},
                                           FocusCase{"Boats", "Harbour", "Boats"},
                                           FocusCase{"", "IMG_0001", ""}));

TEST(ImageInfoDialog, OkWithANewNameRenamesAndCancelChangesNothing) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg"});
    PropertiesDialogs dialogs;
    SetPropertiesDialogs(&dialogs);
    CPicture* picture = catalogue.Picture("a");

    // Registered before EditPictureInfo, because the dialog is opened and closed within that call
    // and the checks after it rely on the outcome.
    WhenShown<CImageInfoDlg>([](CImageInfoDlg& dialog) {
        dialog.FileNameEdit()->setText("renamed");
        dialog.CancelButton()->click();
    });
    catalogue.doc.EditPictureInfo(picture);
    EXPECT_FALSE(catalogue.doc.IsModified());
    EXPECT_EQ(picture->GetBaseName(), "a");
    EXPECT_EQ(picture->GetDescription(), "");

    WhenShown<CImageInfoDlg>([](CImageInfoDlg& dialog) {
        dialog.FileNameEdit()->setFocus();
        // A change of case alone counts as a new name: "a" becomes "A", and the file is then
        // expected as A.jpg.
        dialog.FileNameEdit()->setText("A");
        // Leaving the field for OK copies the name into the empty description.
        LoseFocus(dialog.FileNameEdit());
        dialog.OkButton()->click();
    });
    catalogue.doc.EditPictureInfo(picture);
    // Taken out before the local object is destroyed, so that no dangling pointer stays installed.
    SetPropertiesDialogs(nullptr);
    EXPECT_TRUE(catalogue.doc.IsModified());
    EXPECT_EQ(picture->GetBaseName(), "A");
    EXPECT_EQ(picture->GetDescription(), "A");
    EXPECT_TRUE(fixtures::Exists(catalogue.dir.File("A.jpg")));
}

TEST(ImageInfoDialog, SizeGridShowsThePictureAndThumbnailSizes) {
    GuiCatalogue catalogue({"a.jpg"}, 200, 100);
    CPicture* picture = catalogue.Picture("a");
    ImageInfoFields fields;
    // The picture is the only input set; FillSizes is expected to derive the sizes from it and
    // return them as text.
    fields.pPicture = picture;
    PropertiesDialogs::FillSizes(fields);
    EXPECT_EQ(fields.imageWidth, "200");
    EXPECT_EQ(fields.imageHeight, "100");
    EXPECT_EQ(fields.thumb100Width, "100");
    EXPECT_EQ(fields.thumb100Height, "50");
    // The proportions are kept while the longer side is brought to the thumbnail size: 200 by 100
    // is halved to 100 by 50 and doubled to 400 by 200, so a small picture is enlarged here.
    EXPECT_EQ(fields.thumb400Width, "400");
    EXPECT_EQ(fields.thumb400Height, "200");
}

TEST(DocPropertiesDialog, OkTakesTheTextsAndCancelChangesNothing) {
    GuiCatalogue catalogue({});
    // The check after Cancel also relies on SetName leaving the modified flag unset.
    catalogue.doc.SetName("Holiday");
    PropertiesDialogs dialogs;
    SetPropertiesDialogs(&dialogs);

    WhenShown<CDocPropertiesDlg>([](CDocPropertiesDlg& dialog) {
        EXPECT_EQ(dialog.NameEdit()->text(), "Holiday");
        dialog.NameEdit()->setText("Other");
        dialog.CancelButton()->click();
    });
    catalogue.doc.EditProperties();
    EXPECT_EQ(catalogue.doc.GetName(), "Holiday");
    EXPECT_FALSE(catalogue.doc.IsModified());

    WhenShown<CDocPropertiesDlg>([](CDocPropertiesDlg& dialog) {
        dialog.NameEdit()->setText("Summer 2026");
        dialog.DescriptionEdit()->setPlainText("Two weeks\nby the sea");
        dialog.OkButton()->click();
    });
    catalogue.doc.EditProperties();
    SetPropertiesDialogs(nullptr);
    EXPECT_EQ(catalogue.doc.GetName(), "Summer 2026");
    EXPECT_EQ(catalogue.doc.GetDescription(), "Two weeks\nby the sea");
    EXPECT_TRUE(catalogue.doc.IsModified());
}

} // namespace
