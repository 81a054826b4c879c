/*
 * Gives ratings and labels their visible form, as text, as a colour and as marks painted on a
 * thumbnail. Draw takes its dot's colour from LabelColour and treats an invalid colour as no dot,
 * so the two must agree on that. It paints its own stars without the empty ones that RatingText
 * adds.
 */
#include "views/TagMarks.h"

#include "views/QtText.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QChar kFullStar(0x2605);
constexpr QChar kEmptyStar(0x2606);
constexpr QChar kCross(0x2715);

} // namespace

QString TagMarks::RatingText(int rating) {
    // Tested before the check for 0 and below, so a reject gets its words whatever its number is.
    if (rating == PictureTags::kRejected)
        return QTr("%1 Rejected").arg(kCross);
    if (rating <= 0)
        return {};
    return QString(rating, kFullStar) + QString(PictureTags::kMaxRating - rating, kEmptyStar);
}

QColor TagMarks::LabelColour(ColourLabel label) {
    switch (label) {
    case ColourLabel::Red:
        return QColor(0xE0, 0x30, 0x30);
    case ColourLabel::Yellow:
        return QColor(0xF0, 0xC8, 0x20);
    case ColourLabel::Green:
        return QColor(0x30, 0xB0, 0x40);
    case ColourLabel::Blue:
        return QColor(0x30, 0x70, 0xE0);
    case ColourLabel::Purple:
        return QColor(0x90, 0x40, 0xC0);
    case ColourLabel::None:
        break;
    }
    return {};
}

void TagMarks::Draw(QPainter& painter, const QRect& thumbnail, const PictureTags& tags) {
    if (tags.rating == 0 && tags.label == ColourLabel::None)
        return;
    // A band as tall as a line of small text, darkened so the marks show over any picture.
    QFont font = painter.font();
    // A thumbnail 180 pixels high gets 20 pixel text and a band of 24; below 81 the text stays at
    // 9.
    font.setPixelSize(std::max(9, thumbnail.height() / 9));
    const int band = font.pixelSize() + 4;
    // QRect's bottom() is the last row inside, hence the + 1: for rows 0 to 179 the band covers
    // 156 to 179.
    const QRect strip(thumbnail.left(), thumbnail.bottom() - band + 1, thumbnail.width(), band);
    painter.save();
    painter.setFont(font);
    painter.fillRect(strip, QColor(0, 0, 0, 140));
    const QRect text = strip.adjusted(3, 0, -3, 0);
    if (tags.rating == PictureTags::kRejected) {
        painter.setPen(QColor(0xFF, 0x60, 0x60));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString(kCross));
    } else if (tags.rating > 0) {
        painter.setPen(QColor(0xFF, 0xD0, 0x40));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString(tags.rating, kFullStar));
    }
    if (const QColor colour = LabelColour(tags.label); colour.isValid()) {
        const int diameter = band - 4;
        // Two pixels stay free above and below the dot, and its right edge meets that of the text
        // area.
        const QRect dot(text.right() - diameter + 1, strip.top() + 2, diameter, diameter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(colour);
        painter.drawEllipse(dot);
    }
    // Gives the caller back its own font, pen, brush and render hints.
    painter.restore();
}
