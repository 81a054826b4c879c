#include "views/ScanProgress.h"

#include <QCoreApplication>

ScanProgress::ScanProgress(QWidget* parent) : m_pParent(parent) {}

ScanProgress::~ScanProgress() = default;

bool ScanProgress::Update(int done, int total) {
    if (!m_pDialog) {
        m_pDialog = std::make_unique<QProgressDialog>(
            QCoreApplication::translate("ScanProgress", "Making thumbnails..."),
            QCoreApplication::translate("ScanProgress", "Cancel"), 0, total, m_pParent);
        m_pDialog->setWindowTitle("Vel");
        // Nothing else may happen to the catalogues while one is being scanned.
        m_pDialog->setWindowModality(Qt::ApplicationModal);
        m_pDialog->setAutoReset(false);
        m_pDialog->setAutoClose(false);
        m_pDialog->setMinimumDuration(kShowAfterMs);
        m_pDialog->setValue(0);
    }
    m_pDialog->setMaximum(total);
    m_pDialog->setLabelText(
        QCoreApplication::translate("ScanProgress", "Making thumbnails: %1 of %2 pictures")
            .arg(done)
            .arg(total));
    // Shown, the modal dialog takes its events itself in setValue; before that the windows
    // still repaint, but no click reaches them in the middle of a scan.
    m_pDialog->setValue(done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool goOn = !m_pDialog->wasCanceled();
    if (!goOn || done >= total)
        m_pDialog.reset();
    return goOn;
}

std::function<bool(int, int)> ScanProgress::MakeMonitor(QWidget* parent) {
    auto progress = std::make_shared<ScanProgress>(parent);
    return [progress](int done, int total) { return progress->Update(done, total); };
}
