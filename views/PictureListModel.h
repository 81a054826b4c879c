#pragma once

#include "catalogue/PictureOrder.h"
#include "catalogue/search/TagFilter.h"
#include "views/ListRows.h"
#include "views/ListThumbnails.h"
#include "views/PictureTexts.h"

#include <QAbstractTableModel>
#include <QPixmap>

#include <cstdint>
#include <vector>

class CPicture;
class CVelDoc;
class QItemSelectionModel;
class QPalette;
struct RgbImage;

// The catalogue list's items over a document: one row per picture that passes the filter, in
// list order (ListRows), holding the picture's slot index. Texts are read from the pictures when
// asked for (ListColumns), so they are always current; thumbnails come from ListThumbnails.
class PictureListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        ImageColumn = 0,
        FileColumn = 1,
        DescriptionColumn = 2,
        DateTakenColumn = 3, // CPicture::GetDateTaken, read when first shown
        RatingColumn = 4,    // the picture's tags, drawn as TagMarks shows them
        LabelColumn = 5,
        KeywordsColumn = 6,
        ColumnCount = 7
    };
    static constexpr int SlotRole = Qt::UserRole + 1;
    static constexpr int kCellSize = ListThumbnails::kCellSize;

    explicit PictureListModel(QObject* parent = nullptr);
    ~PictureListModel() override;

    // Rebuilds the rows from the document's pictures and sorts them.
    void SetDocument(CVelDoc* pDocument);
    CVelDoc* GetDocument() const { return m_pDocument; }

    // The order of the rows: by one column's text, either way. By file name (the base names'
    // order, PictureOrder) until the user sorts otherwise.
    // The file column sorts by the file's name, or by when the picture was taken, the file's
    // date or its size (View > Sort by).
    struct ListSort {
        int column = FileColumn;
        Qt::SortOrder order = Qt::AscendingOrder;
        PictureOrder::SortKey key = PictureOrder::SortKey::Name;
        bool operator==(const ListSort&) const = default;
    };

    // The slots of the document's pictures in file-name order, empty slots left out.
    static std::vector<int> SortedSlots(const CVelDoc& document);
    // The list's own names for its texts and cells (PictureTexts, ListThumbnails).
    static QString DateText(const std::string& date) { return PictureTexts::DateText(date); }
    static QPixmap MakeCell(const RgbImage* pListBitmap, qreal devicePixelRatio = 1.0,
                            int side = kCellSize) {
        return ListThumbnails::MakeCell(pListBitmap, devicePixelRatio, side);
    }
    static ListBitmapCache::Source SourceOf(const CPicture& picture, int side, qreal ratio) {
        return ListThumbnails::SourceOf(picture, side, ratio);
    }
    static QPixmap MakePlaceholderCell(const QPalette& palette, int side = kCellSize) {
        return ListThumbnails::MakePlaceholderCell(palette, side);
    }
    // Queues the thumbnails of the rows (clamped to the list) that have none ready, so those
    // near the screen are there before they scroll into view; what is drawn next still comes
    // first.
    void PrefetchThumbnails(int firstRow, int lastRow) const;

    // The icon modes show thumbnails; the others text only.
    void SetShowThumbnails(bool show);
    // Small Icon mode draws them kSmallIconSide pixels wide, beside the label.
    void SetSmallIcons(bool small);
    static constexpr int kSmallIconSide = 32;
    // The side the cells are drawn at now.
    int ShownSide() const { return m_bSmallIcons ? kSmallIconSide : m_nCellSide; }
    // The size of every item in the list modes (none: the view measures).
    void SetItemSize(QSize size);
    // The side of the thumbnail cells in logical pixels (ThumbnailSize); the cells are drawn
    // again, from the 400-pixel thumbnails when the 100-pixel ones would be enlarged.
    void SetCellSize(int side);
    int GetCellSize() const { return m_nCellSide; }

    int SlotOfRow(int row) const { return m_rows.SlotAt(row); }
    int RowOfSlot(int slot) const { return m_rows.RowOf(slot); }
    CPicture* PictureOfRow(int row) const;
    // The selection that follows its pictures when the rows are put in order again (the views'
    // own): what was selected and current stays so, wherever it goes.
    void KeepSelection(QItemSelectionModel* pSelection) { m_pKeptSelection = pSelection; }

    // The picture in the slot left the catalogue.
    void RemoveSlot(int slot);
    // The picture in the slot came (back), or changed (its description, its file, its names):
    // its row comes, goes or moves to its place in list order, and is drawn anew.
    void PlaceSlot(int slot);
    // Pictures have new tags: every row is drawn anew (the order and the filter stay until the
    // next sort or filter, so a picture rated away does not jump from under the key).
    void EveryRowChanged();
    // The picture in the slot has new thumbnails: its items are drawn again.
    void ThumbnailMade(int slot);
    // The rows as the document, the filter and the order make them now (after a rename, which
    // may change other pictures' names too), the selection following its pictures.
    void Resort();

    ListSort GetSort() const { return m_sort; }
    // The user's choice of order, told with SortChanged as a header click is.
    void ChooseSort(ListSort sort);
    // Shows only the pictures whose file name or description holds the text, without regard to
    // case or accents (TextFolding); an empty text shows them all.
    void SetFilter(const QString& text);
    const QString& GetFilter() const { return m_strFilter; }
    // Shows, of those, only the pictures the tag filter lets through (View > Filter's rating,
    // rejects, label and keyword).
    void SetTagFilter(const TagFilter& filter);
    const TagFilter& GetTagFilter() const { return m_tagFilter; }
    // Sorts the rows without telling (the order a catalogue was last shown in, say).
    void SetSort(ListSort sort);
    // A header click (or a menu) sorts the rows of every mode and tells with SortChanged.
    void sort(int column, Qt::SortOrder order) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The user chose another order.
    void SortChanged();
    // The row's thumbnail has been decoded: the views draw it again. (Not dataChanged, which
    // would reset a label being edited in that row.)
    void ThumbnailReady(const QModelIndex& index);

private:
    // Puts in the rows `rowSlots`, telling the views as a change of layout; the selection and the
    // focus item follow their pictures, and those whose rows went are no longer selected.
    void Rearrange(std::vector<int> rowSlots);
    void RemoveRow(int row);
    // On the interface thread: the slot's bitmap is decoded, its item can be drawn again.
    void OnBitmapReady(int slot);

    CVelDoc* m_pDocument = nullptr;
    ListRows m_rows;
    ListSort m_sort;
    QString m_strFilter;
    TagFilter m_tagFilter;
    QItemSelectionModel* m_pKeptSelection = nullptr;
    bool m_bShowThumbnails = true;
    QSize m_itemSize;
    int m_nCellSide = kCellSize;
    bool m_bSmallIcons = false;
    // Last, so that its worker stops before anything it reports to is gone.
    ListThumbnails m_thumbnails;
};
