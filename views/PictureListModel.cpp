#include "views/PictureListModel.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/PictureOrder.h"
#include "catalogue/TextFolding.h"
#include "pictures/CPicture.h"
#include "views/QtText.h"
#include "views/RgbImageView.h"
#include "views/TagMarks.h"

#include <QGuiApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmapCache>

#include <algorithm>
#include <atomic>
#include <cmath>

PictureListModel::PictureListModel(QObject* parent)
    : QAbstractTableModel(parent), m_bitmaps(ListBitmapCache::kDefaultBudget, [this](int slot) {
          QMetaObject::invokeMethod(
              this, [this, slot] { OnBitmapReady(slot); }, Qt::QueuedConnection);
      }) {
    AllowScreensOfCells();
}

PictureListModel::~PictureListModel() = default;

void PictureListModel::AllowScreensOfCells() {
    // Qt's default (10 MB) holds a screen of 100-pixel cells, but hardly one of 400-pixel cells
    // (640 kB each): scrolling back would make each again. 16 MB holds two screens of a full-HD
    // window of them.
    constexpr int kCellCacheKilobytes = 16 * 1024;
    if (QPixmapCache::cacheLimit() < kCellCacheKilobytes)
        QPixmapCache::setCacheLimit(kCellCacheKilobytes);
}

QString PictureListModel::OneLine(const std::string& description) {
    // "Dunes\nwith the wind" reads "Dunes with the wind": a line break is a space between words.
    QString line = ToQString(description);
    line.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
    return line;
}

bool PictureListModel::HasOwnLabel(const CPicture& picture) {
    return !picture.GetDescription().empty();
}

QString PictureListModel::LabelOf(const CPicture& picture) {
    return HasOwnLabel(picture) ? OneLine(picture.GetDescription())
                                : ToQString(picture.GetImageName());
}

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

QString PictureListModel::DateText(const std::string& date) {
    QString text = ToQString(date);
    // EXIF's "2024:06:12 14:03:22": the date's colons are a machine's, not a person's.
    if (text.size() >= 10 && text[4] == ':' && text[7] == ':') {
        text[4] = '-';
        text[7] = '-';
    }
    return text;
}

QString PictureListModel::KeywordsText(const CPicture& picture) {
    QStringList keywords;
    for (const std::string& keyword : picture.GetTags().keywords)
        keywords << ToQString(keyword);
    return keywords.join(QStringLiteral(", "));
}

QPixmap PictureListModel::MakeCell(const RgbImage* pListBitmap, qreal devicePixelRatio,
                                   int cellSide) {
    const qreal ratio = std::max<qreal>(devicePixelRatio, 1.0);
    const int side = CellPixels(cellSide, ratio);
    // What the thumbnail leaves of the cell shows the list's own background.
    QImage cell(side, side, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    if (pListBitmap && !pListBitmap->IsEmpty()) {
        // The whole picture, its shape kept, in the middle of the square: a portrait thumbnail
        // (100 x 133 and taller) loses nothing.
        const QSize fitted = QSize(pListBitmap->width, pListBitmap->height)
                                 .scaled(side, side, Qt::KeepAspectRatio)
                                 .expandedTo(QSize(1, 1));
        const QImage scaled = ViewOfPixels(*pListBitmap)
                                  .scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&cell);
        painter.drawImage(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2),
                          scaled);
    }
    QPixmap pixmap = QPixmap::fromImage(cell);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void PictureListModel::AddMark(QPixmap& cell, CellMark mark) {
    const qreal ratio = cell.devicePixelRatio();
    const qreal side = cell.width() / ratio;
    const qreal disc = std::max<qreal>(12, side / 5);
    const QRectF place(side * 0.06, side - disc - side * 0.06, disc, disc);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 160));
    painter.drawEllipse(place);
    const QPointF centre = place.center();
    const qreal arm = disc * 0.22;
    if (mark == CellMark::Play) {
        const QPointF triangle[] = {centre + QPointF(-arm * 0.8, -arm),
                                    centre + QPointF(-arm * 0.8, arm),
                                    centre + QPointF(arm * 1.2, 0)};
        painter.setBrush(Qt::white);
        painter.drawPolygon(triangle, 3);
        return;
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, arm * 0.6, arm * 0.6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, std::max<qreal>(1, disc * 0.07)));
    painter.drawEllipse(centre, arm * 1.35, arm * 1.35);
    if (mark == CellMark::Live) {
        painter.setPen(QPen(Qt::white, std::max<qreal>(1, disc * 0.05), Qt::DotLine));
        painter.drawEllipse(centre, arm * 1.85, arm * 1.85);
    }
}

qreal PictureListModel::DensestScreenRatio() {
    return qGuiApp ? std::max<qreal>(qGuiApp->devicePixelRatio(), 1.0) : 1.0;
}

int PictureListModel::CellPixels(int side, qreal devicePixelRatio) {
    return static_cast<int>(std::ceil(side * std::max<qreal>(devicePixelRatio, 1.0)));
}

QPixmap PictureListModel::MakePlaceholderCell(const QPalette& palette, int side) {
    QImage cell(side, side, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const auto mix = [&](double share) {
        return QColor::fromRgbF(
            static_cast<float>(base.redF() + (text.redF() - base.redF()) * share),
            static_cast<float>(base.greenF() + (text.greenF() - base.greenF()) * share),
            static_cast<float>(base.blueF() + (text.blueF() - base.blueF()) * share));
    };
    QPainter painter(&cell);
    painter.setPen(mix(0.18));
    painter.setBrush(mix(0.07));
    // Where a landscape picture's thumbnail will stand, in the middle of the cell.
    const int height = side * 3 / 4;
    painter.drawRect(0, (side - height) / 2, side - 1, height - 1);
    return QPixmap::fromImage(cell);
}

ListRows::Order PictureListModel::OrderOf(ListSort sort) {
    ListRows::Order order{ListRows::By::Name, sort.order == Qt::DescendingOrder};
    switch (sort.column) {
    case ImageColumn:
        order.by = ListRows::By::Label;
        break;
    case DescriptionColumn:
        order.by = ListRows::By::Description;
        break;
    case RatingColumn:
        order.by = ListRows::By::Rating;
        break;
    case LabelColumn:
        order.by = ListRows::By::ColourLabel;
        break;
    case KeywordsColumn:
        order.by = ListRows::By::Keywords;
        break;
    default:
        switch (sort.key) {
        case PictureOrder::SortKey::Name:
            order.by = ListRows::By::Name;
            break;
        case PictureOrder::SortKey::DateTaken:
            order.by = ListRows::By::DateTaken;
            break;
        case PictureOrder::SortKey::FileDate:
            order.by = ListRows::By::FileDate;
            break;
        case PictureOrder::SortKey::FileSize:
            order.by = ListRows::By::FileSize;
            break;
        }
        break;
    }
    return order;
}

void PictureListModel::SetDocument(CVelDoc* pDocument) {
    beginResetModel();
    m_pDocument = pDocument;
    m_rows.SetDocument(pDocument);
    m_rows.SetOrder(OrderOf(m_sort));
    m_rows.Assign(m_rows.Compute());
    static std::atomic<quint64> documentsShown{0};
    m_strCellKeyPrefix = QStringLiteral("vel-list-%1-").arg(++documentsShown);
    m_bitmaps.Clear();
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
    m_placeholder = QPixmap();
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
    m_placeholder = QPixmap();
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
    m_bitmaps.Forget(slot);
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
    m_rows.SetOrder(OrderOf(m_sort));
    Rearrange(m_rows.Compute());
}

int PictureListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.Count();
}

int PictureListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QPixmap PictureListModel::ThumbnailOfSlot(int slot) const {
    const CPicture* picture = m_pDocument->GetPicture(slot);
    // Drawn for the densest screen, so a cell is sharp wherever its window is.
    const qreal ratio = DensestScreenRatio();
    if (!picture)
        return MakeCell(nullptr, ratio, ShownSide());
    if (picture->GetListBitmapPath().empty()) {
        if (m_placeholder.isNull())
            m_placeholder = MakePlaceholderCell(QGuiApplication::palette(), ShownSide());
        return m_placeholder;
    }
    const std::uint64_t version = picture->GetListBitmapVersion();
    // A picture that made a new list bitmap (after a turn) gets a new cell.
    const QString key = CellKey(slot, version);
    QPixmap cell;
    if (QPixmapCache::find(key, &cell) && cell.devicePixelRatio() == ratio)
        return cell;
    const ListBitmapCache::Lookup lookup =
        m_bitmaps.Get(slot, version, SourceOf(*picture, ShownSide(), ratio));
    cell = MakeCell(lookup.bitmap.get(), ratio, ShownSide());
    if (lookup.bitmap && picture->IsVideo())
        AddMark(cell, CellMark::Play);
    else if (lookup.bitmap && picture->GetCompanion() &&
             picture->GetCompanion()->kind == Companion::Kind::LiveVideo)
        AddMark(cell, CellMark::Live);
    else if (lookup.bitmap && picture->IsMotionPhoto())
        AddMark(cell, CellMark::Motion);
    // Until it is ready, the bitmap of the old size scaled (while the slider is dragged), else
    // blank: drawn, not kept.
    if (lookup.ready)
        QPixmapCache::insert(key, cell);
    return cell;
}

ListBitmapCache::Source PictureListModel::SourceOf(const CPicture& picture, int side, qreal ratio) {
    const int pixels = CellPixels(side, ratio);
    ListBitmapCache::Source source{picture.GetListBitmapPath(), {}, pixels};
    // A cell of more than 100 device pixels (a larger thumbnail size, or a high-density screen)
    // is drawn from the 400-pixel thumbnail: the 100-pixel one would be enlarged.
    if (!source.path.empty() && pixels > kCellSize)
        source.sharpPath = picture.GetThumbFullPath(CPicture::kThumb400);
    return source;
}

QString PictureListModel::CellKey(int slot, std::uint64_t version) const {
    return m_strCellKeyPrefix + QString::number(slot) + '-' + QString::number(version) + '-' +
           QString::number(ShownSide());
}

void PictureListModel::PrefetchThumbnails(int firstRow, int lastRow) const {
    if (!m_pDocument || !m_bShowThumbnails)
        return;
    const qreal ratio = DensestScreenRatio();
    // Farthest first: the queue takes what was asked for last first.
    for (int row = std::min(lastRow, rowCount() - 1); row >= std::max(firstRow, 0); --row) {
        const int slot = SlotOfRow(row);
        const CPicture* picture = m_pDocument->GetPicture(slot);
        QPixmap drawn;
        if (picture && !QPixmapCache::find(CellKey(slot, picture->GetListBitmapVersion()), &drawn))
            m_bitmaps.Get(slot, picture->GetListBitmapVersion(),
                          SourceOf(*picture, ShownSide(), ratio));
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
    switch (index.column()) {
    case ImageColumn:
        if (role == Qt::DisplayRole)
            return LabelOf(*picture);
        // A picture without a description shows its file name, dimmed: a name, not a caption.
        if (role == Qt::ForegroundRole && !HasOwnLabel(*picture))
            return QGuiApplication::palette().brush(QPalette::PlaceholderText);
        // The editor starts from the description alone, never from the file name shown.
        if (role == Qt::EditRole)
            return OneLine(picture->GetDescription());
        if (role == Qt::DecorationRole && m_bShowThumbnails)
            return ThumbnailOfSlot(slot);
        if (role == Qt::SizeHintRole && m_itemSize.isValid())
            return m_itemSize;
        break;
    case FileColumn:
        if (role == Qt::DisplayRole)
            return ToQString(picture->GetBaseName());
        break;
    case DateTakenColumn:
        if (role == Qt::DisplayRole)
            return DateText(picture->GetDateTaken());
        break;
    case RatingColumn:
        if (role == Qt::DisplayRole)
            return TagMarks::RatingText(picture->GetTags().rating);
        break;
    case LabelColumn:
        if (role == Qt::DisplayRole)
            return ToQString(PictureTags::LabelName(picture->GetTags().label));
        if (role == Qt::DecorationRole) {
            if (const QColor colour = TagMarks::LabelColour(picture->GetTags().label);
                colour.isValid())
                return colour;
        }
        break;
    case KeywordsColumn:
        if (role == Qt::DisplayRole)
            return KeywordsText(*picture);
        break;
    case DescriptionColumn:
        if (role == Qt::DisplayRole)
            return OneLine(picture->GetDescription());
        // The description as stored, its lines kept.
        if (role == Qt::ToolTipRole && !picture->GetDescription().empty())
            return ToQStringLines(picture->GetDescription());
        break;
    default:
        break;
    }
    return {};
}

bool PictureListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != ImageColumn)
        return false;
    CPicture* picture = PictureOfRow(index.row());
    if (!picture)
        return false;
    const QString text = value.toString();
    // Confirming the label as it stood keeps the description's line breaks and changes nothing.
    if (text == OneLine(picture->GetDescription()))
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
    const ListSort sort = Normalised({column, order,
                                      column == FileColumn && m_sort.column == FileColumn
                                          ? m_sort.key
                                          : PictureOrder::SortKey::Name});
    if (sort == m_sort)
        return;
    m_sort = sort;
    Resort();
    emit SortChanged();
}

PictureListModel::ListSort PictureListModel::Normalised(ListSort sort) {
    if (sort.column < 0 || sort.column >= ColumnCount)
        return ListSort();
    // The Date Taken heading and View > Sort by Date Taken are one order.
    if (sort.column == DateTakenColumn)
        return {FileColumn, sort.order, PictureOrder::SortKey::DateTaken};
    if (sort.column != FileColumn)
        sort.key = PictureOrder::SortKey::Name;
    return sort;
}

int PictureListModel::IndicatorColumn(ListSort sort) {
    sort = Normalised(sort);
    if (sort.column != FileColumn)
        return sort.column;
    switch (sort.key) {
    case PictureOrder::SortKey::Name:
        return FileColumn;
    case PictureOrder::SortKey::DateTaken:
        return DateTakenColumn;
    default:
        // No column shows the file's date or size.
        return -1;
    }
}

void PictureListModel::ChooseSort(ListSort sort) {
    if (sort.column < 0 || sort.column >= ColumnCount)
        return;
    sort = Normalised(sort);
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
    m_sort = Normalised(sort);
    Resort();
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A first click on a heading sorts A to Z.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ImageColumn:
        return QTr("Image");
    case FileColumn:
        return QTr("File");
    case DescriptionColumn:
        return QTr("Description");
    case DateTakenColumn:
        return QTr("Date Taken");
    case RatingColumn:
        return QTr("Rating");
    case LabelColumn:
        return QTr("Label");
    case KeywordsColumn:
        return QTr("Keywords");
    default:
        return {};
    }
}
