#include "views/ListModes.h"

#include "views/PictureListModel.h"

#include <QListView>

#include <algorithm>

namespace {

constexpr int kSmallIconCellWidth = 200;
// The list mode's columns are as wide as its longest label, within these.
constexpr int kNarrowestListColumn = 150;
constexpr int kWidestListColumn = 600;

} // namespace

ListModes::ListModes(QListView& list, PictureListModel& model) : m_list(list), m_model(model) {}

void ListModes::Apply(ViewType type) {
    m_model.SetShowThumbnails(type == ViewType::Icon || type == ViewType::SmallIcon);
    m_model.SetSmallIcons(type == ViewType::SmallIcon);
    LayOut(type);
    m_list.setMovement(QListView::Static);
}

void ListModes::LayOut(ViewType type) {
    // Cells of one size, so that an empty label still takes its place.
    const int lineHeight = m_list.fontMetrics().height() + 4;
    switch (type) {
    case ViewType::Icon: {
        const int cell = m_model.GetCellSize();
        m_list.setViewMode(QListView::IconMode);
        m_list.setIconSize(QSize(cell, cell));
        m_list.setWordWrap(true);
        m_model.SetItemSize(QSize(cell + 16, cell + 2 * lineHeight + 4));
        m_list.setGridSize(QSize(cell + 20, cell + 2 * lineHeight + 12));
        // Rows from the left, as small icons run; the list mode's columns must not stay.
        m_list.setFlow(QListView::LeftToRight);
        m_list.setWrapping(true);
        m_list.setResizeMode(QListView::Adjust);
        break;
    }
    case ViewType::SmallIcon:
    case ViewType::List: {
        const bool small = type == ViewType::SmallIcon;
        const int width = small ? kSmallIconCellWidth : ListColumnWidth();
        const int side = PictureListModel::kSmallIconSide;
        const int height = small ? std::max(lineHeight, side + 4) : lineHeight;
        m_list.setViewMode(QListView::ListMode);
        m_list.setIconSize(small ? QSize(side, side) : QSize());
        m_list.setWordWrap(false);
        m_model.SetItemSize(QSize(width - 4, height));
        m_list.setGridSize(QSize(width, height));
        // Small icons run in rows from the left, the list in columns from the top.
        m_list.setFlow(small ? QListView::LeftToRight : QListView::TopToBottom);
        m_list.setWrapping(true);
        m_list.setResizeMode(QListView::Adjust);
        break;
    }
    case ViewType::Report:
        m_model.SetItemSize(QSize());
        break;
    }
}

int ListModes::ListColumnWidth() const {
    const QFontMetrics metrics(m_list.font());
    int widest = 0;
    for (int row = 0; row < m_model.rowCount() && widest < kWidestListColumn; ++row)
        widest = std::max(widest,
                          metrics.horizontalAdvance(
                              m_model.index(row, PictureListModel::ImageColumn).data().toString()));
    // The item's margins and a gap to the next column.
    return std::clamp(widest + 16, kNarrowestListColumn, kWidestListColumn);
}
