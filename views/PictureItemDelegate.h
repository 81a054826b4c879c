#pragma once

#include <QStyledItemDelegate>

// Draws the catalogue list's items as Qt does, with a picture's stars and label on its thumbnail
// (TagMarks), and frames the thumbnail of a selected item in the highlight colour: a picture
// without a description has no label to show its selection.
class PictureItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
