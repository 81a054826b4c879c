/*
 * Shows how far one catalogue's thumbnail work has come and lets the user stop it. Follow picks
 * the catalogue and ties its progress signal to Show, which reads the numbers afresh each time and
 * hides the widget when there is no work. The catalogue is held in a QPointer, so Stop and Show
 * find null once it is gone.
 */
#include "views/ThumbnailStatus.h"

#include "views/CatalogueCompanion.h"
#include "views/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace {

constexpr int kBarWidth = 120;

} // namespace

ThumbnailStatus::ThumbnailStatus(QWidget* parent)
    : QWidget(parent), m_pLabel(new QLabel(this)), m_pBar(new QProgressBar(this)),
      m_pStop(new QToolButton(this)) {
    setObjectName("ThumbnailStatus");
    m_pBar->setFixedWidth(kBarWidth);
    m_pBar->setMaximumHeight(m_pLabel->sizeHint().height());
    m_pBar->setTextVisible(false);
    m_pStop->setText(QTr("Stop"));
    m_pStop->setToolTip(QTr("Stop making thumbnails; those made are kept"));
    m_pStop->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pLabel);
    layout->addWidget(m_pBar);
    layout->addWidget(m_pStop);
    connect(m_pStop, &QToolButton::clicked, this, [this] {
        if (m_pCompanion)
            m_pCompanion->Stop();
    });
    hide();
}

ThumbnailStatus::~ThumbnailStatus() = default;

void ThumbnailStatus::Follow(CatalogueCompanion* companion) {
    if (companion != m_pCompanion) {
        // Left connected, a catalogue followed earlier would hide the present one's report when it
        // is destroyed.
        for (const QMetaObject::Connection& connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        m_pCompanion = companion;
        if (companion) {
            m_connections.push_back(connect(companion, &CatalogueCompanion::ProgressChanged, this,
                                            &ThumbnailStatus::Show));
            // A catalogue closed while its work was shown takes its report with it.
            m_connections.push_back(
                connect(companion, &QObject::destroyed, this, [this] { hide(); }));
        }
    }
    Show();
}

QString ThumbnailStatus::GetText() const {
    // isHidden, unlike isVisible, stays false while merely the parent window is not shown, so the
    // text can be read then too.
    return isHidden() ? QString() : m_pLabel->text();
}

void ThumbnailStatus::Show() {
    const ThumbnailScheduler::Progress progress =
        m_pCompanion ? m_pCompanion->GetProgress() : ThumbnailScheduler::Progress{};
    // A total of 0 must not reach setRange: QProgressBar takes the range 0 to 0 as a busy
    // indicator.
    if (progress.total == 0) {
        hide();
        return;
    }
    m_pLabel->setText(QTr("Making thumbnails: %1 of %2").arg(progress.done).arg(progress.total));
    m_pBar->setRange(0, progress.total);
    m_pBar->setValue(progress.done);
    show();
}
