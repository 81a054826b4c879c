/*
 * Builds a row of four controls and turns their state into a TagFilter. The widgets themselves
 * hold the state: a change in one of them runs GetFilter, which reads all four again, and Changed
 * carries the result out. The rating and label boxes keep their values as item data, so translated
 * texts play no part in the filter. SetKeywords refills the completion list without touching the
 * filter.
 */
#include "views/TagFilterBar.h"

#include "views/QtText.h"
#include "views/TagMarks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStringListModel>

namespace {

constexpr ColourLabel kLabels[] = {ColourLabel::Red, ColourLabel::Yellow, ColourLabel::Green,
                                   ColourLabel::Blue, ColourLabel::Purple};

QIcon LabelIcon(ColourLabel label) {
    // A new pixmap's content is undefined, hence the transparent fill; the circle is 10 pixels
    // wide, leaving a pixel each side for its smoothed edge.
    QPixmap dot(12, 12);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(TagMarks::LabelColour(label));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(dot.rect().adjusted(1, 1, -1, -1));
    return QIcon(dot);
}

} // namespace

TagFilterBar::TagFilterBar(QWidget* parent)
    : QWidget(parent), m_pRating(new QComboBox(this)),
      m_pHideRejects(new QCheckBox(QTr("Hide rejects"), this)), m_pLabel(new QComboBox(this)),
      m_pKeyword(new QLineEdit(this)), m_pCompleter(new QCompleter(this)) {
    setObjectName("TagFilter");
    m_pRating->setObjectName("TagFilterRating");
    m_pRating->addItem(QTr("Any rating"), 0);
    // RatingText pads with empty stars, which left() cuts off: with a maximum of 5, 3 gives "★★★
    // or more". The top rating has nothing above it and shows its stars alone.
    for (int stars = 1; stars <= PictureTags::kMaxRating; ++stars)
        m_pRating->addItem(stars < PictureTags::kMaxRating
                               ? QTr("%1 or more").arg(TagMarks::RatingText(stars).left(stars))
                               : TagMarks::RatingText(stars).left(stars),
                           stars);
    m_pHideRejects->setObjectName("TagFilterHideRejects");
    m_pLabel->setObjectName("TagFilterLabel");
    m_pLabel->addItem(QTr("Any label"), static_cast<int>(ColourLabel::None));
    for (const ColourLabel label : kLabels)
        m_pLabel->addItem(LabelIcon(label), QTr(PictureTags::LabelName(label).c_str()),
                          static_cast<int>(label));
    m_pKeyword->setObjectName("TagFilterKeyword");
    m_pKeyword->setPlaceholderText(QTr("Keyword"));
    m_pKeyword->setClearButtonEnabled(true);
    m_pKeyword->setMinimumWidth(m_pKeyword->fontMetrics().horizontalAdvance("Places|France|Paris"));
    m_pCompleter->setModel(new QStringListModel(m_pCompleter));
    m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_pCompleter->setFilterMode(Qt::MatchContains);
    m_pKeyword->setCompleter(m_pCompleter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pRating);
    layout->addWidget(m_pHideRejects);
    layout->addWidget(m_pLabel);
    layout->addWidget(m_pKeyword, 1);

    // Clear sets the flag so that resetting several controls does not send a half-cleared filter
    // for each.
    const auto changed = [this] {
        if (!m_bClearing)
            emit Changed(GetFilter());
    };
    // Connected after the boxes are filled, since adding the first item already changes the
    // current index.
    connect(m_pRating, &QComboBox::currentIndexChanged, this, changed);
    connect(m_pHideRejects, &QCheckBox::toggled, this, changed);
    connect(m_pLabel, &QComboBox::currentIndexChanged, this, changed);
    connect(m_pKeyword, &QLineEdit::textChanged, this, changed);
}

TagFilter TagFilterBar::GetFilter() const {
    TagFilter filter;
    filter.minRating = m_pRating->currentData().toInt();
    filter.hideRejects = m_pHideRejects->isChecked();
    filter.label = static_cast<ColourLabel>(m_pLabel->currentData().toInt());
    filter.keyword = ToStdString(m_pKeyword->text());
    return filter;
}

// Row 0 of both boxes is their "any" entry. Changed is sent even when nothing was set before.
void TagFilterBar::Clear() {
    m_bClearing = true;
    m_pRating->setCurrentIndex(0);
    m_pHideRejects->setChecked(false);
    m_pLabel->setCurrentIndex(0);
    m_pKeyword->clear();
    m_bClearing = false;
    emit Changed(GetFilter());
}

void TagFilterBar::SetKeywords(const std::vector<std::string>& keywords) {
    QStringList texts;
    for (const std::string& keyword : PictureTags::WithAncestors(keywords))
        texts << ToQString(keyword);
    // The cast relies on the constructor having given the completer a QStringListModel; change
    // both together.
    static_cast<QStringListModel*>(m_pCompleter->model())->setStringList(texts);
}
