/*
 * Lets the user edit a name and a description held in two public strings. The caller fills the
 * strings, calls LoadControls to copy them into the fields, and runs the dialog. Accepting copies
 * the fields back into the strings, while rejecting goes straight to QDialog and leaves them
 * untouched.
 */
#include "views/CDocPropertiesDlg.h"

#include "views/DialogKeys.h"
#include "views/QtText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CDocPropertiesDlg::CDocPropertiesDlg(QWidget* parent)
    : QDialog(parent), m_pOk(new QPushButton(QTr("OK"), this)),
      m_pCancel(new QPushButton(QTr("Cancel"), this)), m_pName(new QLineEdit(this)),
      m_pDescription(new QPlainTextEdit(this)) {
    setWindowTitle(QTr("Document Properties"));
    setObjectName("DocPropertiesDialog");
    m_pOk->setObjectName("ok");
    m_pCancel->setObjectName("cancel");
    m_pName->setObjectName("name");
    m_pDescription->setObjectName("description");

    m_pOk->setDefault(true);
    m_pOk->setAutoDefault(true);
    // An auto-default button takes over the default role while it has the focus; switching that
    // off on Cancel leaves the role with OK.
    m_pCancel->setAutoDefault(false);
    // Enter in the description starts a new line; Tab moves on instead of typing a tab.
    m_pDescription->setTabChangesFocus(true);
    m_pDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pDescription->setMinimumSize(360, 110);

    auto* nameLabel = new QLabel(QTr("Name:"), this);
    nameLabel->setBuddy(m_pName);
    auto* descriptionLabel = new QLabel(QTr("Description:"), this);
    descriptionLabel->setBuddy(m_pDescription);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pCancel);
    buttons->addWidget(m_pOk);

    // Given the dialog as parent, the grid becomes its layout and takes in the nested button row,
    // so neither needs deleting by hand.
    auto* layout = new QGridLayout(this);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(m_pName, 1, 0);
    layout->addWidget(descriptionLabel, 2, 0);
    layout->addWidget(m_pDescription, 3, 0);
    layout->addLayout(buttons, 4, 0);

    // In the order they are seen: the fields, then Cancel and OK.
    setTabOrder(m_pName, m_pDescription);
    setTabOrder(m_pDescription, m_pCancel);
    setTabOrder(m_pCancel, m_pOk);
    DialogKeys::AcceptOnCtrlEnter(*this);

    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Has to be called after the strings are set, as nothing else copies them to the fields.
void CDocPropertiesDlg::LoadControls() {
    m_pName->setText(ToQString(m_strName));
    m_pDescription->setPlainText(ToQStringLines(m_strDescription));
}

// The strings are stored before the base call, which hides the dialog and ends its exec loop, so
// they are ready when the caller goes on.
void CDocPropertiesDlg::accept() {
    m_strDescription = ToStdString(m_pDescription->toPlainText());
    m_strName = ToStdString(m_pName->text());
    QDialog::accept();
}

void CDocPropertiesDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    DialogKeys::FocusFirstField(*m_pName);
}
