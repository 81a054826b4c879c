#include "views/PictureListModel.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/PictureOrder.h"
#include "catalogue/text/TextFolding.h"
#include "pictures/CPicture.h"
#include "views/ListColumns.h"
#include "views/QtText.h"

#include <QItemSelectionModel>

#include <algorithm>

PictureListModel::PictureListModel(QObject* parent)
    : QAbstractTableModel(parent), m_thumbnails([this](int slot) {
          QMetaObject::invokeMethod(
              this, [this, slot] { OnBitmapReady(slot); }, Qt::QueuedConnection);
      }) {}

PictureListModel::~PictureListModel() = default;

std::vector<int> PictureListModel::SortedSlots(const CVelDoc& document) {
    std::vector<int> slotOrder;
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        if (document.GetPicture(slot))
            slotOrder.push_back(slot);
    }
    std::stable_sort(slotOrder.begin(), slotOrder.end(), [&document](int left, int right) {
        return PictureOrder::ComparePictures(document.GetPicture(left),
                                             document.GetPicture(right)) < 0;
    });
    return slotOrder;
}

void PictureListModel::SetDocument(CVelDoc* pDocument) {
    beginResetModel();
    m_pDocument = pDocument;
    m_rows.SetDocument(pDocument);
    m_rows.SetOrder(ListColumns::OrderOf(m_sort));
    m_rows.Assign(m_rows.Compute());
    m_thumbnails.Restart();
    endResetModel();
}

void PictureListModel::Rearrange(std::vector<int> rowSlots) {
    if (rowSlots == m_rows.Slots())
        return;
    // Kept by picture here: Qt's own keeping of a selection across a layout change assumes the
    // rows stay the same, which a filter does not keep.
    std::vector<int> selectedSlots;
    int currentSlot = -1;
    if (m_pKeptSelection) {
        // By its ranges: selectedRows() looks at every range for every row.
        for (const QItemSelectionRange& range : m_pKeptSelection->selection()) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                selectedSlots.push_back(SlotOfRow(row));
        }
        const QModelIndex current = m_pKeptSelection->currentIndex();
        if (current.isValid())
            currentSlot = SlotOfRow(current.row());
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> beforeSlots;
    beforeSlots.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        beforeSlots.push_back(index.row() < rowCount() ? SlotOfRow(index.row()) : -1);
    m_rows.Assign(std::move(rowSlots));
    // The focus item and an editor follow their pictures to the new places.
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = RowOfSlot(beforeSlots[static_cast<std::size_t>(i)]);
        after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!m_pKeptSelection)
        return;
    // As runs of rows: Qt compares a selection with the last range by range, so a hundred
    // thousand single rows would cost the square of that.
    std::vector<int> rows;
    rows.reserve(selectedSlots.size());
    for (const int slot : selectedSlots) {
        if (const int row = RowOfSlot(slot); row >= 0)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection selection;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.select(index(rows[first], 0), index(rows[last], ColumnCount - 1));
        first = last + 1;
    }
    // Cleared first, so that Qt has no old selection to compare the new one with.
    m_pKeptSelection->clearSelection();
    m_pKeptSelection->select(selection, QItemSelectionModel::Select);
    const int currentRow = RowOfSlot(currentSlot);
    m_pKeptSelection->setCurrentIndex(currentRow < 0 ? QModelIndex()
                                                     : index(currentRow, ImageColumn),
                                      QItemSelectionModel::NoUpdate);
}

void PictureListModel::SetShowThumbnails(bool show) {
    if (show == m_bShowThumbnails)
        return;
    m_bShowThumbnails = show;
    if (rowCount() > 0)
        emit dataChanged(index(0, ImageColumn), index(rowCount() - 1, ImageColumn),
                         {Qt::DecorationRole});
}

void PictureListModel::SetSmallIcons(bool small) {
    if (small == m_bSmallIcons)
        return;
    m_bSmallIcons = small;
    m_thumbnails.SetSide(ShownSide());
    if (rowCount() > 0 && m_bShowThumbnails)
        emit dataChanged(index(0, ImageColumn), index(rowCount() - 1, ImageColumn),
                         {Qt::DecorationRole});
}

void PictureListModel::SetItemSize(QSize size) {
    if (size == m_itemSize)
        return;
    m_itemSize = size;
    if (rowCount() > 0)
        emit dataChanged(index(0, ImageColumn), index(rowCount() - 1, ImageColumn),
                         {Qt::SizeHintRole});
}

void PictureListModel::SetCellSize(int side) {
    if (side == m_nCellSide)
        return;
    m_nCellSide = side;
    m_thumbnails.SetSide(ShownSide());
    // The cells of the old side stay in the pixmap cache under their own keys until it needs the
    // room; the bitmaps decoded for them are drawn, scaled, until those of the new side come.
    if (rowCount() > 0 && m_bShowThumbnails)
        emit dataChanged(index(0, ImageColumn), index(rowCount() - 1, ImageColumn),
                         {Qt::DecorationRole});
}

CPicture* PictureListModel::PictureOfRow(int row) const {
    if (!m_pDocument || row < 0 || row >= rowCount())
        return nullptr;
    const int slot = SlotOfRow(row);
    return slot < m_pDocument->GetPictureCount() ? m_pDocument->GetPicture(slot) : nullptr;
}

void PictureListModel::RemoveSlot(int slot) {
    const int row = RowOfSlot(slot);
    if (row >= 0)
        RemoveRow(row);
    m_thumbnails.Forget(slot);
}

void PictureListModel::RemoveRow(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.Erase(row);
    endRemoveRows();
}

void PictureListModel::PlaceSlot(int slot) {
    if (!m_pDocument)
        return;
    const CPicture* picture = m_pDocument->GetPictureInSlot(slot);
    const int row = RowOfSlot(slot);
    if (!picture || !m_rows.Passes(*picture)) {
        if (row >= 0)
            RemoveRow(row);
        return;
    }
    const int place = m_rows.PlaceAmongOthers(slot);
    if (row < 0) {
        beginInsertRows(QModelIndex(), place, place);
        m_rows.Insert(place, slot);
        endInsertRows();
        return;
    }
    if (place != row) {
        // Qt counts the destination among the rows before the move.
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), place > row ? place + 1 : place);
        m_rows.Move(row, place);
        endMoveRows();
    }
    const int now = RowOfSlot(slot);
    emit dataChanged(index(now, ImageColumn), index(now, ColumnCount - 1));
}

void PictureListModel::EveryRowChanged() {
    if (rowCount() > 0)
        emit dataChanged(index(0, ImageColumn), index(rowCount() - 1, ColumnCount - 1));
}

void PictureListModel::ThumbnailMade(int slot) {
    const int row = RowOfSlot(slot);
    if (row >= 0 && m_bShowThumbnails)
        emit ThumbnailReady(index(row, ImageColumn));
}

void PictureListModel::Resort() {
    if (!m_pDocument)
        return;
    m_rows.SetOrder(ListColumns::OrderOf(m_sort));
    Rearrange(m_rows.Compute());
}

int PictureListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.Count();
}

int PictureListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

void PictureListModel::PrefetchThumbnails(int firstRow, int lastRow) const {
    if (!m_pDocument || !m_bShowThumbnails)
        return;
    // Farthest first: the queue takes what was asked for last first.
    for (int row = std::min(lastRow, rowCount() - 1); row >= std::max(firstRow, 0); --row) {
        const int slot = SlotOfRow(row);
        if (const CPicture* picture = m_pDocument->GetPicture(slot))
            m_thumbnails.Prefetch(*picture, slot);
    }
}

void PictureListModel::OnBitmapReady(int slot) {
    const int row = RowOfSlot(slot);
    if (row >= 0 && m_bShowThumbnails)
        emit ThumbnailReady(index(row, ImageColumn));
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int slot = SlotOfRow(index.row());
    if (role == SlotRole)
        return slot;
    const CPicture* picture = PictureOfRow(index.row());
    if (!picture)
        return {};
    if (index.column() == ImageColumn) {
        if (role == Qt::DecorationRole && m_bShowThumbnails)
            return m_thumbnails.CellOf(picture, slot);
        if (role == Qt::SizeHintRole && m_itemSize.isValid())
            return m_itemSize;
    }
    return ListColumns::Data(*picture, index.column(), role);
}

bool PictureListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != ImageColumn)
        return false;
    CPicture* picture = PictureOfRow(index.row());
    if (!picture)
        return false;
    const QString text = value.toString();
    // Confirming the label as it stood keeps the description's line breaks and changes nothing.
    if (text == PictureTexts::OneLine(picture->GetDescription()))
        return true;
    // An edited label is a change to the catalogue (closing must offer to save it) and an edit
    // Undo takes back; every view of the catalogue puts the row in its place and draws it anew.
    const int slot = SlotOfRow(index.row());
    m_pDocument->DescribePicture(picture, ToStdString(text));
    PlaceSlot(slot);
    return true;
}

Qt::ItemFlags PictureListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == ImageColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void PictureListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount)
        return;
    // A click on the file column's heading turns its order round and keeps what it sorts by.
    const ListSort sort = ListColumns::Normalised(
        {column, order,
         column == FileColumn && m_sort.column == FileColumn ? m_sort.key
                                                             : PictureOrder::SortKey::Name});
    if (sort == m_sort)
        return;
    m_sort = sort;
    Resort();
    emit SortChanged();
}

void PictureListModel::ChooseSort(ListSort sort) {
    if (sort.column < 0 || sort.column >= ColumnCount)
        return;
    sort = ListColumns::Normalised(sort);
    if (sort == m_sort)
        return;
    m_sort = sort;
    Resort();
    emit SortChanged();
}

void PictureListModel::SetFilter(const QString& text) {
    if (text == m_strFilter)
        return;
    m_strFilter = text;
    m_rows.SetFoldedFilter(TextFolding::Fold(text.toStdString()));
    // Rows come and go, the selection staying with the pictures still shown; the thumbnails
    // already decoded stay.
    Resort();
}

void PictureListModel::SetTagFilter(const TagFilter& filter) {
    if (filter == m_tagFilter)
        return;
    m_tagFilter = filter;
    m_rows.SetTagFilter(filter);
    // As the text filter: the selection stays with the pictures still shown.
    Resort();
}

void PictureListModel::SetSort(ListSort sort) {
    m_sort = ListColumns::Normalised(sort);
    Resort();
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A first click on a heading sorts A to Z.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const char* heading = ListColumns::Heading(section);
    return heading ? QTr(heading) : QVariant();
}
