#pragma once

#include "pictures/metadata/PictureTags.h"

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

// How the list shows a picture's rating and label: stars (a cross for a reject) and a dot in the
// label's colour, drawn over the foot of its thumbnail, and as texts for the report's columns.
class TagMarks {
public:
    // Nothing for a picture without rating and label.
    static void Draw(QPainter& painter, const QRect& thumbnail, const PictureTags& tags);
    // "★★★☆☆", "✕ Rejected", or empty for no rating.
    static QString RatingText(int rating);
    // The colour the label is shown in; invalid for None.
    static QColor LabelColour(ColourLabel label);
};
