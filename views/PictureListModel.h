#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QPixmap>

#include <cstdint>
#include <vector>

class CPicture;
class CVelDoc;
struct RgbImage;

// The catalogue list's items over a document: one row per picture, in list order, holding the
// picture's slot index. Texts are read from the pictures when asked for, so they are always
// current; thumbnails come from the pictures' list bitmaps, converted once and kept.
class PictureListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ImageColumn = 0, FileColumn = 1, DescriptionColumn = 2, ColumnCount = 3 };
    static constexpr int SlotRole = Qt::UserRole + 1;
    static constexpr int kCellSize = 100;
    static constexpr int kKeptCells = 800;

    explicit PictureListModel(QObject* parent = nullptr);

    // Rebuilds the rows from the document's pictures and sorts them.
    void SetDocument(CVelDoc* pDocument);
    CVelDoc* GetDocument() const { return m_pDocument; }

    // The label under a thumbnail: the description without its line breaks.
    static QString LabelOf(const CPicture& picture);
    // The slots of the document's pictures in list order, empty slots left out.
    static std::vector<int> SortedSlots(const CVelDoc& document);
    // The picture's thumbnail in a kCellSize square cell, drawn at the top left; a blank cell
    // when the picture has no list bitmap.
    static QPixmap MakeCell(const RgbImage* pListBitmap);

    // Icon mode shows thumbnails; the other modes show text only.
    void SetShowThumbnails(bool show);
    // The size of every item in the list modes (none: the view measures).
    void SetItemSize(QSize size);

    int SlotOfRow(int row) const { return m_slots[static_cast<std::size_t>(row)]; }
    int RowOfSlot(int slot) const;
    CPicture* PictureOfRow(int row) const;

    // The picture in the slot left the catalogue.
    void RemoveSlot(int slot);
    // A name changed: the rows take their places in list order again.
    void Resort();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The one place the list reads a picture's bitmap.
    QPixmap ThumbnailOfSlot(int slot) const;

    struct CachedCell {
        std::uint64_t version = 0;
        QPixmap pixmap;
    };

    CVelDoc* m_pDocument = nullptr;
    std::vector<int> m_slots;
    bool m_bShowThumbnails = true;
    QSize m_itemSize;
    // The cells drawn last; a list scrolled through ten thousand pictures keeps only these.
    mutable QCache<int, CachedCell> m_cells;
};
