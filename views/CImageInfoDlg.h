#pragma once

#include "catalogue/questions/IPropertiesDialogs.h"

#include <QDialog>

#include <functional>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Image Information": one picture's file name (the base name) and description, with a grid of
// the picture's and its thumbnails' sizes and, below it, what the camera recorded. OK keeps what
// was typed in the members.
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
    // The camera record's value shown for a field ("dateTaken", "camera", "lens", "exposure",
    // "aperture", "iso", "focalLength", "duration", "codec", "position"); nullptr when the
    // picture does not say.
    QLabel* CameraLabel(const QString& field) const;
    QLabel* ColourProfileLabel() const { return m_pColourProfile; }
    // Opens a link (the position's "geo:" address) in the desktop's handler; without one the
    // position is plain text.
    void SetLinkOpener(std::function<void(const QString& url)> open) {
        m_openLink = std::move(open);
    }

    // "51.500729° N, 0.124625° W", and "geo:51.500729,-0.124625" for the link.
    static QString PositionText(const CameraRecord::Position& position);
    static QString GeoUri(const CameraRecord::Position& position);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The camera record's rows: only the fields the picture has.
    void LoadCameraRecord();

    QPushButton* m_pOk;
    QPushButton* m_pCancel;
    QLineEdit* m_pFileName;
    QPlainTextEdit* m_pDescription;
    QLabel* m_pSizes[3][2];
    QFormLayout* m_pCamera;
    QLabel* m_pColourProfile;
    std::function<void(const QString&)> m_openLink;
};
