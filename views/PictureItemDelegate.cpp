#include "views/PictureItemDelegate.h"

#include "pictures/CPicture.h"
#include "views/PictureListModel.h"
#include "views/TagMarks.h"

#include <QApplication>
#include <QPainter>

void PictureItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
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
    painter->drawRect(thumbnail.adjusted(1, 1, -2, -2));
    painter->restore();
}
