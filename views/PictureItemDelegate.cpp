/*
 * Paints the catalogue list's items and places the editor of their labels. Painting, measuring and
 * editing go through initStyleOption, which takes the thumbnail from the model's decoration role,
 * so the marks, the frame and the editor line up with what Qt's style lays out. Marks and frame go
 * on after the base class has painted, or the thumbnail would cover them.
 */
#include "views/PictureItemDelegate.h"

#include "pictures/CPicture.h"
#include "views/PictureListModel.h"
#include "views/TagMarks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

void PictureItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant decoration = index.data(Qt::DecorationRole);
    // Without a pixmap, Qt's own option stands unchanged.
    if (decoration.typeId() != QMetaType::QPixmap)
        return;
    // The same pixels whether selected or not: a selected mode of its own stops the tint.
    const QPixmap pixmap = decoration.value<QPixmap>();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
    option->icon = icon;
}

void PictureItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // The caller's option has no icon or features yet; the style needs them filled in to say where
    // the thumbnail lies.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!(item.features & QStyleOptionViewItem::HasDecoration))
        return;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect thumbnail = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
    // The stars and the label's colour across the foot of the thumbnail's cell.
    const auto* model = qobject_cast<const PictureListModel*>(index.model());
    if (const CPicture* picture = model ? model->PictureOfRow(index.row()) : nullptr)
        TagMarks::Draw(*painter, thumbnail, picture->GetTags());
    if (!(option.state & QStyle::State_Selected))
        return;
    constexpr int kFrameWidth = 3;
    painter->save();
    painter->setPen(QPen(item.palette.color(QPalette::Active, QPalette::Highlight), kFrameWidth));
    painter->setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so the rectangle is drawn in. On a thumbnail 100 pixels
    // wide from x = 0 the lines run at 1 and 98 and, 3 wide, cover 0 to 2 and 97 to 99.
    painter->drawRect(thumbnail.adjusted(1, 1, -2, -2));
    painter->restore();
}

QWidget* PictureItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setAutoFillBackground(true);
    return editor;
}

void PictureItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const int height = std::max(text.height(), editor->sizeHint().height());
    // A taller editor moves up rather than past the item's foot: with the item's bottom at 119,
    // the text's top at 106 and a height of 22, the top becomes 98. The height is set afterwards
    // because setTop keeps the bottom edge and so changes it.
    text.setTop(std::min(text.top(), option.rect.bottom() - height + 1));
    text.setHeight(height);
    text.setLeft(option.rect.left());
    text.setRight(option.rect.right());
    editor->setGeometry(text);
}
