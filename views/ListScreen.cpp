/*
 * Works out from the views' geometry which rows are on screen, and passes that range on:
 * PrefetchAround to the model for decoding, Report to the document for its thumbnail priorities.
 * Both start from GetRows and do nothing when it finds no first row. The count is an estimate from
 * the cell or row size, so it can run past the last row.
 */
#include "views/ListScreen.h"

#include "catalogue/CVelDoc.h"
#include "views/PictureListModel.h"

#include <QListView>
#include <QTreeView>

#include <algorithm>
#include <vector>

ListScreen::ListScreen(QListView& list, QTreeView& report, PictureListModel& model)
    : m_list(list), m_report(report), m_model(model) {}

ListScreen::Rows ListScreen::GetRows(ListModes::ViewType type) const {
    using ViewType = ListModes::ViewType;
    if (type == ViewType::Report) {
        const QModelIndex first = m_report.indexAt(QPoint(1, 1));
        // The first row's height stands for every row's; the one added below covers a row partly
        // shown.
        const int rowHeight = first.isValid() ? m_report.visualRect(first).height() : 0;
        if (rowHeight <= 0)
            return {};
        return {first.row(), m_report.viewport()->height() / rowHeight + 1};
    }
    const QSize grid = m_list.gridSize();
    if (grid.isEmpty())
        return {};
    // The first item shown: items sit inside their grid cells, so look at the middle of one.
    QModelIndex first;
    // Tries the first column's top two cells, at y 50 and 150 for cells 100 high, then gives up.
    for (int y = grid.height() / 2; !first.isValid() && y < 2 * grid.height(); y += grid.height())
        first = m_list.indexAt(QPoint(grid.width() / 2, y));
    if (!first.isValid())
        return {};
    // A 500 x 450 area with 120 x 140 cells holds 4 across and 3 + 1 down, 16 rows; in List mode,
    // which fills columns and is cut off at the right, 4 + 1 across and 3 down, 15.
    const QSize area = m_list.viewport()->size();
    // Rows and columns partly shown count whole.
    const int across = area.width() / grid.width() + (type == ViewType::List ? 1 : 0);
    const int down = area.height() / grid.height() + (type == ViewType::List ? 0 : 1);
    return {first.row(), std::max(1, std::max(1, across) * std::max(1, down))};
}

void ListScreen::PrefetchAround(ListModes::ViewType type) const {
    const Rows screen = GetRows(type);
    if (screen.first < 0)
        return;
    // Not clipped here: first 10 and count 20 ask for -10 to 50.
    m_model.PrefetchThumbnails(screen.first - screen.count, screen.first + 2 * screen.count);
}

void ListScreen::Report(ListModes::ViewType type, CVelDoc& document) const {
    const Rows screen = GetRows(type);
    if (screen.first < 0)
        return;
    const int rows = m_model.rowCount();
    // Clips the half-open range to the model's rows, so the screens above the top or below the end
    // add nothing.
    const auto slotsOf = [&](int from, int to, std::vector<int>& into) {
        for (int row = std::max(from, 0); row < std::min(to, rows); ++row)
            into.push_back(m_model.SlotOfRow(row));
    };
    std::vector<int> visible;
    slotsOf(screen.first, screen.first + screen.count, visible);
    // The screen below first: scrolling on is likelier than scrolling back.
    std::vector<int> near;
    slotsOf(screen.first + screen.count, screen.first + 2 * screen.count, near);
    slotsOf(screen.first - screen.count, screen.first, near);
    document.PrioritiseThumbnails(std::move(visible), std::move(near));
}
