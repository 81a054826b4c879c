/*
 * Builds the About box and decides what its Home Page button opens. A home page from the settings
 * wins; with none, OpensManual looks for the manual file. The constructor uses that answer to show
 * or hide the button, and OnHomePage asks again at the click before it passes an address to the
 * desktop through the launcher.
 */
#include "app/CAboutDlg.h"

#include "framework/Prompt.h"
#include "framework/Version.h"
#include "views/QtText.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

QString CAboutDlg::InstalledManual() {
    return QStringLiteral(VEL_MANUAL_PATH);
}

CAboutDlg::CAboutDlg(ProcessLauncher launcher, QString homePage, QWidget* parent, QString manual)
    : QDialog(parent), m_launcher(std::move(launcher)), m_strHomePage(std::move(homePage)),
      m_strManual(std::move(manual)), m_pHomePage(new QPushButton(QTr("Home Page"), this)) {
    setWindowTitle(QTr("About Vel"));
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(":/icons/vel.svg").pixmap(32, 32));
    auto* version = new QLabel(QTr("Vel Version %1").arg(VelVersion()), this);
    version->setTextFormat(Qt::PlainText);
    auto* line = new QLabel(QTr("A picture catalogue for Linux"), this);
    line->setTextFormat(Qt::PlainText);
    auto* ok = new QPushButton(QTr("OK"), this);
    ok->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(line, 1, 1);
    layout->addWidget(ok, 0, 2);
    layout->addWidget(m_pHomePage, 2, 2);
    layout->setColumnStretch(1, 1);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pHomePage, &QPushButton::clicked, this, &CAboutDlg::OnHomePage);
    m_pHomePage->setVisible(!m_strHomePage.isEmpty() || OpensManual());
}

bool CAboutDlg::OpensManual() const {
    // isFile() is false for an empty path, a missing file and a directory, so in those cases the
    // button stays hidden when there is no home page.
    return m_strHomePage.isEmpty() && QFileInfo(m_strManual).isFile();
}

void CAboutDlg::OnHomePage() {
    // If the manual has gone since the box opened, this is false, and the empty home page then
    // ends in the prompt below.
    if (OpensManual()) {
        OpenWithDesktop(m_launcher, QUrl::fromLocalFile(m_strManual).toString(),
                        QTr("Could not open in a text viewer: %1"));
        return;
    }
    // The address comes from the settings: only a web address goes to the opener.
    const QUrl url(m_strHomePage, QUrl::StrictMode);
    const bool web = url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
    if (!web) {
        ShowPrompt(Fill(Tr("Could not open the home page: %1\n\nIt is not a web address (http or "
                           "https)."),
                        ToStdString(m_strHomePage)));
        return;
    }
    OpenWithDesktop(m_launcher, url.toString(), QTr("Could not open in the web browser: %1"));
}
