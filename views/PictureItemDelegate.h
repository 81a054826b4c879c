#pragma once

#include <QStyledItemDelegate>

// Draws the catalogue list's items as Qt does, with a picture's stars and label on its thumbnail
// (TagMarks), but a selected thumbnail keeps its colours (Qt's styles tint a selected icon with
// the highlight): its selection shows as a frame in the highlight colour around it, which a
// picture without a description needs, having no label to show it.
class PictureItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The label's editor stays within its item, over an opaque background: Qt's own widens with
    // the text over the labels beside it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
