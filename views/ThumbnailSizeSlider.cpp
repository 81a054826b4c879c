/*
 * Lets the user drag the thumbnail side and shows it in pixels beside the slider. A drag goes to
 * ThumbnailSize::Set; the label changes only when ThumbnailSize::Changed comes back through Show.
 * A side chosen elsewhere takes that same way in, so slider and label cannot disagree.
 */
#include "views/ThumbnailSizeSlider.h"

#include "views/QtText.h"
#include "views/ThumbnailSize.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace {

constexpr int kSliderWidth = 120;

} // namespace

ThumbnailSizeSlider::ThumbnailSizeSlider(QWidget* parent)
    : QWidget(parent), m_pSlider(new QSlider(Qt::Horizontal, this)), m_pLabel(new QLabel(this)) {
    setObjectName("ThumbnailSizeSlider");
    m_pSlider->setRange(ThumbnailSize::kSmallest, ThumbnailSize::kLargest);
    m_pSlider->setSingleStep(10);
    m_pSlider->setPageStep(50);
    m_pSlider->setFixedWidth(kSliderWidth);
    m_pSlider->setToolTip(QTr("Thumbnail size"));
    // As wide as its widest text, so the slider does not move while it is dragged.
    m_pLabel->setMinimumWidth(m_pLabel->fontMetrics().horizontalAdvance(QTr("%1 px").arg(400)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_pSlider);
    layout->addWidget(m_pLabel);
    Show(ThumbnailSize::Get());
    connect(m_pSlider, &QSlider::valueChanged, this, [](int side) { ThumbnailSize::Set(side); });
    connect(&ThumbnailSize::Instance(), &ThumbnailSize::Changed, this, &ThumbnailSizeSlider::Show);
}

QString ThumbnailSizeSlider::GetText() const {
    return m_pLabel->text();
}

void ThumbnailSizeSlider::Show(int side) {
    // Without the blocker setValue would emit valueChanged, and the side just announced would go
    // straight back into ThumbnailSize::Set.
    const QSignalBlocker quiet(m_pSlider);
    m_pSlider->setValue(side);
    m_pLabel->setText(QTr("%1 px").arg(side));
}
