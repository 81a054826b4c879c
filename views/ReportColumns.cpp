#include "views/ReportColumns.h"

#include "views/ListColumns.h"
#include "views/ListSettings.h"
#include "views/PictureListModel.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>

namespace {

// A column fitted to a long description stops here; the user may widen it further.
constexpr int kWidestFittedColumn = 480;

} // namespace

ReportColumns::ReportColumns(QTreeView& report, PictureListModel& model)
    : m_report(report), m_model(model) {}

void ReportColumns::SetUp() {
    m_report.setRootIsDecorated(false);
    m_report.setItemsExpandable(false);
    m_report.setUniformRowHeights(true);
    m_report.setAllColumnsShowFocus(true);
    QHeaderView* header = m_report.header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSortIndicator(PictureListModel::FileColumn, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    m_report.setSortingEnabled(true);
    // Widths the user sets are kept for the next run; those Vel sets are not.
    m_resized = QObject::connect(header, &QHeaderView::sectionResized, &m_report, [this] {
        if (!m_bSizingColumns)
            ListSettings::SaveColumnWidths(GetColumnWidths());
    });
}

ReportColumns::~ReportColumns() {
    QObject::disconnect(m_resized);
}

void ReportColumns::ShowSortIndicator() {
    const PictureListModel::ListSort sort = m_model.GetSort();
    // Only shown: the heading would sort by itself again, and the file's date by the file name.
    const QSignalBlocker quiet(m_report.header());
    m_report.header()->setSortIndicator(ListColumns::IndicatorColumn(sort), sort.order);
    m_report.header()->viewport()->update();
}

std::vector<int> ReportColumns::GetColumnWidths() const {
    std::vector<int> widths;
    for (int column = 0; column < PictureListModel::ColumnCount; ++column)
        widths.push_back(m_report.columnWidth(column));
    return widths;
}

void ReportColumns::SizeColumns() {
    m_bSizingColumns = true;
    const std::vector<int> widths = ListSettings::LoadColumnWidths();
    for (int column = 0; column < PictureListModel::ColumnCount; ++column) {
        // The widths the user gave the columns are kept; a column added since is fitted.
        if (static_cast<std::size_t>(column) < widths.size()) {
            m_report.setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
        } else {
            // The rows on screen and the heading: a column of file names shows them whole.
            m_report.resizeColumnToContents(column);
            m_report.setColumnWidth(column,
                                    std::min(m_report.columnWidth(column), kWidestFittedColumn));
        }
    }
    m_bSizingColumns = false;
}
