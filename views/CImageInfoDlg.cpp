/*
 * Shows one picture's facts and lets its file name and description be edited. The data lives in
 * m_fields: LoadControls copies it to the widgets and rebuilds the camera rows, and StoreControls
 * copies the two editable texts back. Leaving the file-name field runs a store as well, through
 * the event filter, so that m_fields can adapt the description to the new name. Because of this
 * m_fields may change before OK, and a caller should go by the dialog's result and not by the
 * fields alone.
 */
#include "views/CImageInfoDlg.h"

#include "views/DialogKeys.h"
#include "views/QtText.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

CImageInfoDlg::CImageInfoDlg(QWidget* parent)
    : QDialog(parent), m_pOk(new QPushButton(QTr("OK"), this)),
      m_pCancel(new QPushButton(QTr("Cancel"), this)), m_pFileName(new QLineEdit(this)),
      m_pDescription(new QPlainTextEdit(this)), m_pSizes(), m_pCamera(new QFormLayout),
      m_pColourProfile(new QLabel(this)) {
    setWindowTitle(QTr("Image Information"));
    setObjectName("ImageInfoDialog");
    m_pOk->setObjectName("ok");
    m_pCancel->setObjectName("cancel");
    m_pFileName->setObjectName("fileName");
    m_pDescription->setObjectName("description");

    m_pOk->setDefault(true);
    m_pOk->setAutoDefault(true);
    m_pCancel->setAutoDefault(false);
    m_pDescription->setTabChangesFocus(true);
    m_pDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pDescription->setMinimumSize(440, 120);
    // Brings the field's FocusOut to eventFilter, which runs OnKillFocusFileName.
    m_pFileName->installEventFilter(this);

    auto* fileNameLabel = new QLabel(QTr("Filename: "), this);
    fileNameLabel->setBuddy(m_pFileName);
    auto* descriptionLabel = new QLabel(QTr("Description:"), this);
    descriptionLabel->setBuddy(m_pDescription);

    auto* fileNameRow = new QHBoxLayout;
    fileNameRow->addWidget(fileNameLabel);
    fileNameRow->addWidget(m_pFileName, 1);

    auto* sizes = new QGridLayout;
    sizes->addWidget(new QLabel(QTr("Width:"), this), 1, 0);
    sizes->addWidget(new QLabel(QTr("Height:"), this), 2, 0);
    // The untranslated words serve twice: as headings once translated, and as the stem of the
    // object names, which therefore stay the same in any language.
    const char* columns[] = {N_("Image"), N_("Thumb100"), N_("Thumb400")};
    for (int column = 0; column < 3; ++column) {
        sizes->addWidget(new QLabel(QTr(columns[column]), this), 0, column + 1);
        for (int row = 0; row < 2; ++row) {
            // The first index is the column and the second is 0 for width, 1 for height. Column 1,
            // row 0 is named "Thumb100Width" and sits at grid row 1, column 2, past the headings.
            m_pSizes[column][row] = new QLabel(this);
            m_pSizes[column][row]->setObjectName(
                QString("%1%2").arg(columns[column], row ? "Height" : "Width"));
            sizes->addWidget(m_pSizes[column][row], row + 1, column + 1);
        }
    }
    sizes->setHorizontalSpacing(16);

    m_pCamera->setContentsMargins(0, 8, 0, 0);
    m_pCamera->setLabelAlignment(Qt::AlignLeft);
    m_pColourProfile->setObjectName("colourProfile");
    m_pColourProfile->setTextFormat(Qt::PlainText);
    m_pColourProfile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* colour = new QFormLayout;
    colour->setContentsMargins(0, 8, 0, 0);
    colour->setLabelAlignment(Qt::AlignLeft);
    colour->addRow(QTr("Colour profile:"), m_pColourProfile);
    auto* facts = new QVBoxLayout;
    facts->addLayout(sizes);
    facts->addLayout(colour);
    // m_pCamera was created without a parent and gets its owner here, when it joins the layout
    // tree.
    facts->addLayout(m_pCamera);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(facts);
    bottom->addStretch();
    bottom->addWidget(m_pCancel, 0, Qt::AlignBottom);
    bottom->addWidget(m_pOk, 0, Qt::AlignBottom);

    auto* layout = new QGridLayout(this);
    layout->addLayout(fileNameRow, 0, 0);
    layout->addWidget(descriptionLabel, 1, 0);
    layout->addWidget(m_pDescription, 2, 0);
    layout->addLayout(bottom, 3, 0);

    // In the order they are seen: the fields, then Cancel and OK.
    setTabOrder(m_pFileName, m_pDescription);
    setTabOrder(m_pDescription, m_pCancel);
    setTabOrder(m_pCancel, m_pOk);
    DialogKeys::AcceptOnCtrlEnter(*this);

    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The column must be 0 to 2; it is not checked.
QLabel* CImageInfoDlg::SizeLabel(int column, bool height) const {
    return m_pSizes[column][height ? 1 : 0];
}

// Finds the label by the object name LoadCameraRecord gave it. The pointer holds until the next
// load, which deletes the rows and makes new labels.
QLabel* CImageInfoDlg::CameraLabel(const QString& field) const {
    return findChild<QLabel*>("camera-" + field);
}

// The sign turns into a letter and the number is shown without it: -33.8568, 151.2153 gives
// "33.856800° S, 151.215300° E". Zero counts as N or E.
QString CImageInfoDlg::PositionText(const CameraRecord::Position& position) {
    const auto part = [](double degrees, char positive, char negative) {
        return QString("%1\u00B0 %2")
            .arg(std::abs(degrees), 0, 'f', 6)
            .arg(QChar(degrees < 0 ? negative : positive));
    };
    return part(position.latitude, 'N', 'S') + ", " + part(position.longitude, 'E', 'W');
}

// Latitude comes first and the signs stay. QString::arg writes a point as the decimal mark
// whatever the user's locale, as a geo URI needs.
QString CImageInfoDlg::GeoUri(const CameraRecord::Position& position) {
    return QString("geo:%1,%2")
        .arg(position.latitude, 0, 'f', 6)
        .arg(position.longitude, 0, 'f', 6);
}

void CImageInfoDlg::LoadCameraRecord() {
    // removeRow deletes the row's widgets too, so loading again leaves no old labels for findChild
    // to meet.
    while (m_pCamera->rowCount() > 0)
        m_pCamera->removeRow(0);
    if (!m_fields.camera)
        return;
    const CameraRecord& record = *m_fields.camera;
    // An empty value adds no row, which is why CameraLabel returns nullptr for it.
    const auto add = [this](const char* field, const QString& label, const std::string& value) {
        if (value.empty())
            return;
        auto* text = new QLabel(ToQString(value), this);
        text->setObjectName(QString("camera-") + field);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_pCamera->addRow(label, text);
    };
    add("dateTaken", QTr("Date taken:"), record.dateTaken);
    add("camera", QTr("Camera:"), record.camera);
    add("lens", QTr("Lens:"), record.lens);
    add("exposure", QTr("Exposure time:"), record.exposureTime);
    add("aperture", QTr("Aperture:"), record.aperture);
    add("iso", QTr("ISO:"), record.iso);
    add("focalLength", QTr("Focal length:"), record.focalLength);
    add("rawSize", QTr("RAW size:"), record.rawSize);
    add("rawNote", QTr("Note:"), record.rawNote);
    add("duration", QTr("Duration:"), record.duration);
    add("codec", QTr("Codec:"), record.codec);
    if (!record.position)
        return;
    auto* position = new QLabel(this);
    position->setObjectName("camera-position");
    const QString text = PositionText(*record.position);
    // The choice between link and plain text is made while the row is built, so the opener must be
    // set before LoadControls.
    if (m_openLink) {
        position->setText(QString("<a href=\"%1\">%2</a>").arg(GeoUri(*record.position), text));
        position->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                          Qt::LinksAccessibleByKeyboard);
        // The opener is looked up at the click and not copied here, so one exchanged later is the
        // one called.
        connect(position, &QLabel::linkActivated, this,
                [this](const QString& url) { m_openLink(url); });
    } else {
        position->setTextFormat(Qt::PlainText);
        position->setText(text);
    }
    m_pCamera->addRow(QTr("Position:"), position);
}

void CImageInfoDlg::LoadControls() {
    m_pDescription->setPlainText(ToQStringLines(m_fields.description));
    m_pSizes[0][1]->setText(ToQString(m_fields.imageHeight));
    m_pSizes[0][0]->setText(ToQString(m_fields.imageWidth));
    m_pSizes[1][1]->setText(ToQString(m_fields.thumb100Height));
    m_pSizes[1][0]->setText(ToQString(m_fields.thumb100Width));
    m_pSizes[2][1]->setText(ToQString(m_fields.thumb400Height));
    m_pSizes[2][0]->setText(ToQString(m_fields.thumb400Width));
    m_pFileName->setText(ToQString(m_fields.fileName));
    m_pColourProfile->setText(ToQString(m_fields.colourProfile));
    LoadCameraRecord();
}

// The sizes, the colour profile and the camera rows are for display and are not read back.
void CImageInfoDlg::StoreControls() {
    m_fields.description = ToStdString(m_pDescription->toPlainText());
    m_fields.fileName = ToStdString(m_pFileName->text());
}

void CImageInfoDlg::OnKillFocusFileName() {
    // The old name has to be saved before StoreControls overwrites it, because OnFileNameEdited is
    // given it to compare with the new one.
    const std::string fileNameBefore = m_fields.fileName;
    StoreControls();
    m_fields.OnFileNameEdited(fileNameBefore);
    // The text is set again only when it differs, since setPlainText drops the cursor position and
    // the undo history.
    if (m_fields.description != ToStdString(m_pDescription->toPlainText()))
        m_pDescription->setPlainText(ToQStringLines(m_fields.description));
}

void CImageInfoDlg::accept() {
    // OK reached by the keyboard (Enter in the file-name field) never took the focus away.
    if (m_pFileName->hasFocus())
        OnKillFocusFileName();
    // Reads the description from its control, which OnKillFocusFileName has already brought up to
    // date; otherwise this would overwrite an adapted description with the old text.
    StoreControls();
    QDialog::accept();
}

// The event is passed on after the store, so the field still does its own focus handling.
bool CImageInfoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pFileName && event->type() == QEvent::FocusOut)
        OnKillFocusFileName();
    return QDialog::eventFilter(watched, event);
}

void CImageInfoDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DialogKeys::FocusFirstField(*m_pFileName);
}
