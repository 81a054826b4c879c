#pragma once

#include "catalogue/IPropertiesDialogs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Image Information": one picture's file name (the base name) and description, with a grid of
// the picture's and its thumbnails' sizes. OK keeps what was typed in the members.
class CImageInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CImageInfoDlg(QWidget* parent = nullptr);

    // What the controls show; OK stores the description and the file name back.
    ImageInfoFields m_fields;

    // Members to controls; the dialog opens with the focus in its first field, text selected.
    void LoadControls();
    // Controls to members.
    void StoreControls();
    // The file-name field lost the focus: a picture without a description takes the new file
    // name as its description at once, so the user sees it before confirming.
    void OnKillFocusFileName();

    QLineEdit* FileNameEdit() const { return m_pFileName; }
    QPlainTextEdit* DescriptionEdit() const { return m_pDescription; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    // The size grid's six values: image, Thumb100, Thumb400; width then height.
    QLabel* SizeLabel(int column, bool height) const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    QLineEdit* m_pFileName;
    QPlainTextEdit* m_pDescription;
    QLabel* m_pSizes[3][2];
};
