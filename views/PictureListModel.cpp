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
#include <QPainter>
#include <QPalette>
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

QString PictureListModel::SortKey(const CPicture& picture, int column) {
    switch (column) {
    case ImageColumn:
        return LabelOf(picture);
    // The best first, as a photographer looks for them: five stars to one, none, the rejects;
    // labels in their order, none last.
    case RatingColumn:
        return QString::number(PictureTags::kMaxRating - picture.GetTags().rating);
    case LabelColumn:
        return QString::number(picture.GetTags().label == ColourLabel::None
                                   ? 9
                                   : static_cast<int>(picture.GetTags().label));
    case KeywordsColumn:
        return KeywordsText(picture);
    default:
        return ToQString(picture.GetDescription());
    }
}

void PictureListModel::SortRows() {
    const CVelDoc& document = *m_pDocument;
    const bool descending = m_sort.order == Qt::DescendingOrder;
    // The Date Taken heading sorts as View > Sort by Date Taken does.
    const bool byDateTaken = m_sort.column == DateTakenColumn;
    if (byDateTaken || (m_sort.column == FileColumn && m_sort.key != PictureOrder::SortKey::Name)) {
        const PictureOrder::SortKey key =
            byDateTaken ? PictureOrder::SortKey::DateTaken : m_sort.key;
        std::vector<const CPicture*> pictures;
        pictures.reserve(m_slots.size());
        for (const int slot : m_slots)
            pictures.push_back(document.GetPicture(slot));
        std::vector<int> sorted;
        sorted.reserve(m_slots.size());
        for (const std::size_t position :
             PictureOrder::SortedPositions(pictures, {key, descending}))
            sorted.push_back(m_slots[position]);
        m_slots = std::move(sorted);
        return;
    }
    // The texts compared, made once per row rather than once per comparison.
    std::vector<QString> keys(static_cast<std::size_t>(document.GetPictureCount()));
    if (m_sort.column != FileColumn) {
        for (const int slot : m_slots) {
            const CPicture* picture = document.GetPicture(slot);
            if (picture)
                keys[static_cast<std::size_t>(slot)] = SortKey(*picture, m_sort.column);
        }
    }
    std::stable_sort(m_slots.begin(), m_slots.end(), [&](int left, int right) {
        int order = 0;
        if (m_sort.column != FileColumn)
            order = keys[static_cast<std::size_t>(left)].compare(
                keys[static_cast<std::size_t>(right)], Qt::CaseInsensitive);
        // Equal texts stand in name order, so the order is the same on every sort.
        if (order == 0)
            order = PictureOrder::ComparePictures(document.GetPicture(left),
                                                  document.GetPicture(right));
        return descending ? order > 0 : order < 0;
    });
    IndexRows();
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

void PictureListModel::IndexRows() {
    m_rowOfSlot.assign(m_pDocument ? static_cast<std::size_t>(m_pDocument->GetPictureCount()) : 0,
                       -1);
    for (std::size_t row = 0; row < m_slots.size(); ++row) {
        const auto slot = static_cast<std::size_t>(m_slots[row]);
        if (slot >= m_rowOfSlot.size())
            m_rowOfSlot.resize(slot + 1, -1);
        m_rowOfSlot[slot] = static_cast<int>(row);
    }
}

void PictureListModel::SetDocument(CVelDoc* pDocument) {
    beginResetModel();
    m_pDocument = pDocument;
    FillRows();
    static std::atomic<quint64> documentsShown{0};
    m_strCellKeyPrefix = QStringLiteral("vel-list-%1-").arg(++documentsShown);
    m_bitmaps.Clear();
    endResetModel();
}

void PictureListModel::FillRows() {
    m_slots = m_pDocument ? SortedSlots(*m_pDocument) : std::vector<int>();
    if (!m_pDocument)
        return;
    if (!m_strFoldedFilter.empty()) {
        std::erase_if(m_slots, [this](int slot) {
            const CPicture* picture = m_pDocument->GetPicture(slot);
            return !TextFolding::Contains(picture->GetImageName(), m_strFoldedFilter) &&
                   !TextFolding::Contains(picture->GetDescription(), m_strFoldedFilter);
        });
    }
    if (!m_tagFilter.IsEmpty()) {
        std::erase_if(m_slots, [this](int slot) {
            return !m_tagFilter.Passes(m_pDocument->GetPicture(slot)->GetTags(),
                                       m_strFoldedKeyword);
        });
    }
    SortRows();
}

void PictureListModel::SetShowThumbnails(bool show) {
    if (show == m_bShowThumbnails)
        return;
    m_bShowThumbnails = show;
    if (!m_slots.empty())
        emit dataChanged(index(0, ImageColumn), index(rowCount() - 1, ImageColumn),
                         {Qt::DecorationRole});
}

void PictureListModel::SetItemSize(QSize size) {
    if (size == m_itemSize)
        return;
    m_itemSize = size;
    if (!m_slots.empty())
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
    if (!m_slots.empty() && m_bShowThumbnails)
        emit dataChanged(index(0, ImageColumn), index(rowCount() - 1, ImageColumn),
                         {Qt::DecorationRole});
}

int PictureListModel::RowOfSlot(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_rowOfSlot.size())
        return -1;
    return m_rowOfSlot[static_cast<std::size_t>(slot)];
}

CPicture* PictureListModel::PictureOfRow(int row) const {
    if (!m_pDocument || row < 0 || row >= rowCount())
        return nullptr;
    const int slot = SlotOfRow(row);
    return slot < m_pDocument->GetPictureCount() ? m_pDocument->GetPicture(slot) : nullptr;
}

void PictureListModel::RemoveSlot(int slot) {
    const int row = RowOfSlot(slot);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_slots.erase(m_slots.begin() + row);
    IndexRows();
    m_bitmaps.Forget(slot);
    endRemoveRows();
}

void PictureListModel::InsertSlot(int slot) {
    if (!m_pDocument || !m_pDocument->GetPictureInSlot(slot) || RowOfSlot(slot) >= 0)
        return;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_slots.push_back(slot);
    IndexRows();
    endInsertRows();
    Resort();
}

void PictureListModel::SlotChanged(int slot) {
    const int row = RowOfSlot(slot);
    if (row >= 0)
        emit dataChanged(index(row, ImageColumn), index(row, ColumnCount - 1));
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
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> beforeSlots;
    beforeSlots.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        beforeSlots.push_back(SlotOfRow(index.row()));
    SortRows();
    // Selections and the focus item follow their pictures to the new places.
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int slot = beforeSlots[static_cast<std::size_t>(i)];
        after.push_back(index(RowOfSlot(slot), before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int PictureListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_slots.size());
}

int PictureListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QPixmap PictureListModel::ThumbnailOfSlot(int slot) const {
    const CPicture* picture = m_pDocument->GetPicture(slot);
    // Drawn for the densest screen, so a cell is sharp wherever its window is.
    const qreal ratio = DensestScreenRatio();
    if (!picture)
        return MakeCell(nullptr, ratio, m_nCellSide);
    if (picture->GetListBitmapPath().empty()) {
        if (m_placeholder.isNull())
            m_placeholder = MakePlaceholderCell(QGuiApplication::palette(), m_nCellSide);
        return m_placeholder;
    }
    const std::uint64_t version = picture->GetListBitmapVersion();
    // A picture that made a new list bitmap (after a turn) gets a new cell.
    const QString key = CellKey(slot, version);
    QPixmap cell;
    if (QPixmapCache::find(key, &cell) && cell.devicePixelRatio() == ratio)
        return cell;
    const ListBitmapCache::Lookup lookup =
        m_bitmaps.Get(slot, version, SourceOf(*picture, m_nCellSide, ratio));
    cell = MakeCell(lookup.bitmap.get(), ratio, m_nCellSide);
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
           QString::number(m_nCellSide);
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
                          SourceOf(*picture, m_nCellSide, ratio));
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
    // Undo takes back; every view of the catalogue draws the row anew.
    m_pDocument->DescribePicture(picture, ToStdString(text));
    emit dataChanged(this->index(index.row(), ImageColumn),
                     this->index(index.row(), DescriptionColumn));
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
    const ListSort sort{column, order,
                        column == FileColumn && m_sort.column == FileColumn
                            ? m_sort.key
                            : PictureOrder::SortKey::Name};
    if (sort == m_sort)
        return;
    m_sort = sort;
    Resort();
    emit SortChanged();
}

void PictureListModel::ChooseSort(ListSort sort) {
    if (sort.column < 0 || sort.column >= ColumnCount || sort == m_sort)
        return;
    m_sort = sort;
    Resort();
    emit SortChanged();
}

void PictureListModel::SetFilter(const QString& text) {
    if (text == m_strFilter)
        return;
    m_strFilter = text;
    m_strFoldedFilter = TextFolding::Fold(text.toStdString());
    // Rows come and go: the views are told anew; the thumbnails already decoded stay.
    beginResetModel();
    FillRows();
    endResetModel();
}

void PictureListModel::SetTagFilter(const TagFilter& filter) {
    if (filter == m_tagFilter)
        return;
    m_tagFilter = filter;
    m_strFoldedKeyword = TextFolding::Fold(PictureTags::CleanKeyword(filter.keyword));
    beginResetModel();
    FillRows();
    endResetModel();
}

void PictureListModel::SetSort(ListSort sort) {
    if (sort.column < 0 || sort.column >= ColumnCount)
        sort = ListSort();
    m_sort = sort;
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
        return tr("Image");
    case FileColumn:
        return tr("File");
    case DescriptionColumn:
        return tr("Description");
    case DateTakenColumn:
        return tr("Date Taken");
    case RatingColumn:
        return tr("Rating");
    case LabelColumn:
        return tr("Label");
    case KeywordsColumn:
        return tr("Keywords");
    default:
        return {};
    }
}
