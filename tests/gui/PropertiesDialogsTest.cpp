#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "views/CDocPropertiesDlg.h"
#include "views/CImageInfoDlg.h"
#include "views/PropertiesDialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The chain of widgets the Tab key visits, from the first.
std::vector<QWidget*> TabChain(QWidget* first) {
    std::vector<QWidget*> chain{first};
    for (QWidget* next = first->nextInFocusChain(); next != first;
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus)
            chain.push_back(next);
    }
    return chain;
}

void LoseFocus(QWidget* widget) {
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &focusOut);
}

TEST(ImageInfoDialog, CaptionLabelsTabOrderAndFocusOnOk) {
    CImageInfoDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Image Information");
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    for (const char* text :
         {"Filename: ", "Description:", "Width:", "Height:", "Image", "Thumb100", "Thumb400"})
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_EQ(TabChain(dialog.OkButton()),
              (std::vector<QWidget*>{dialog.OkButton(), dialog.CancelButton(),
                                     dialog.FileNameEdit(), dialog.DescriptionEdit()}));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.focusWidget(), dialog.OkButton());
}

TEST(DocPropertiesDialog, CaptionLabelsTabOrderAndFocusOnOk) {
    CDocPropertiesDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Document Properties");
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, QStringList({"Name:", "Description:"}));
    EXPECT_EQ(TabChain(dialog.OkButton()),
              (std::vector<QWidget*>{dialog.OkButton(), dialog.CancelButton(), dialog.NameEdit(),
                                     dialog.DescriptionEdit()}));
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.focusWidget(), dialog.OkButton());
}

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
    dialog.FileNameEdit()->setText(c.typedName);
    LoseFocus(dialog.FileNameEdit());
    EXPECT_EQ(dialog.DescriptionEdit()->toPlainText().toStdString(), c.expectedDescription);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileNameFocusLoss,
                         ::testing::Values(FocusCase{"", "Harbour", "Harbour"},
                                           FocusCase{"Boats", "Harbour", "Boats"},
                                           FocusCase{"", "IMG_0001", ""}));

TEST(ImageInfoDialog, OkWithANewNameRenamesAndCancelChangesNothing) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg"});
    PropertiesDialogs dialogs;
    SetPropertiesDialogs(&dialogs);
    CPicture* picture = catalogue.Picture("a");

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
        dialog.FileNameEdit()->setText("A");
        // Leaving the field for OK copies the name into the empty description.
        LoseFocus(dialog.FileNameEdit());
        dialog.OkButton()->click();
    });
    catalogue.doc.EditPictureInfo(picture);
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
    fields.pPicture = picture;
    PropertiesDialogs::FillSizes(fields);
    EXPECT_EQ(fields.imageWidth, "200");
    EXPECT_EQ(fields.imageHeight, "100");
    EXPECT_EQ(fields.thumb100Width, "100");
    EXPECT_EQ(fields.thumb100Height, "50");
    EXPECT_EQ(fields.thumb400Width, "400");
    EXPECT_EQ(fields.thumb400Height, "200");
}

TEST(DocPropertiesDialog, OkTakesTheTextsAndCancelChangesNothing) {
    GuiCatalogue catalogue({});
    catalogue.doc.m_strName = "Holiday";
    PropertiesDialogs dialogs;
    SetPropertiesDialogs(&dialogs);

    WhenShown<CDocPropertiesDlg>([](CDocPropertiesDlg& dialog) {
        EXPECT_EQ(dialog.NameEdit()->text(), "Holiday");
        dialog.NameEdit()->setText("Other");
        dialog.CancelButton()->click();
    });
    catalogue.doc.EditProperties();
    EXPECT_EQ(catalogue.doc.m_strName, "Holiday");
    EXPECT_FALSE(catalogue.doc.IsModified());

    WhenShown<CDocPropertiesDlg>([](CDocPropertiesDlg& dialog) {
        dialog.NameEdit()->setText("Summer 2026");
        dialog.DescriptionEdit()->setPlainText("Two weeks\nby the sea");
        dialog.OkButton()->click();
    });
    catalogue.doc.EditProperties();
    SetPropertiesDialogs(nullptr);
    EXPECT_EQ(catalogue.doc.m_strName, "Summer 2026");
    EXPECT_EQ(catalogue.doc.m_strDescription, "Two weeks\nby the sea");
    EXPECT_TRUE(catalogue.doc.IsModified());
}

} // namespace
