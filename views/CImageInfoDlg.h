#pragma once

#include <QDialog>

#include <string>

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

    std::string m_strDescription;
    std::string m_strImageHeight;
    std::string m_strImageWidth;
    std::string m_strThumb100Height;
    std::string m_strThumb100Width;
    std::string m_strThumb400Height;
    std::string m_strThumb400Width;
    std::string m_strFileName;

    // Members to controls; the dialog opens with the focus on OK.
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
