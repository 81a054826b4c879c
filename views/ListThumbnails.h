#pragma once

#include "pictures/thumbnails/ListBitmapCache.h"

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <functional>

class CPicture;
class QPalette;
struct RgbImage;

// The list's thumbnail cells: each picture's list bitmap decoded in the background (a blank
// cell until then), fitted whole into a square cell, kept in Qt's bounded pixmap cache by the
// bitmap's version and the side drawn, so a turn or another size shows anew.
class ListThumbnails {
public:
    // The side of the smallest cell, the default: that of the 100-pixel thumbnails.
    static constexpr int kCellSize = 100;

    // onReady runs on the interface thread when a slot's bitmap is decoded.
    explicit ListThumbnails(std::function<void(int slot)> onReady);

    // The picture's thumbnail in a square cell of `side` logical pixels (drawn for the screen's
    // device pixel ratio), scaled to fit inside, centred, its shape kept; a blank cell when the
    // picture has no list bitmap.
    static QPixmap MakeCell(const RgbImage* pListBitmap, qreal devicePixelRatio = 1.0,
                            int side = kCellSize);
    // A cell's side in device pixels.
    static int CellPixels(int side, qreal devicePixelRatio);
    // The one place that chooses the thumbnail file a cell of `side` logical pixels is drawn
    // from, and the size it is decoded at.
    static ListBitmapCache::Source SourceOf(const CPicture& picture, int side, qreal ratio);
    // The highest device pixel ratio of the screens (1 for an ordinary screen).
    static qreal DensestScreenRatio();
    // The marks a thumbnail carries in its lower left corner, each on a dark disc: a video's
    // white triangle, a Motion Photo's ring around a dot, a Live Photo's rings.
    enum class CellMark { Play, Motion, Live };
    static void AddMark(QPixmap& cell, CellMark mark);
    // The cell of a picture whose thumbnail is missing or stale (being made, or never made): a
    // quiet frame in the colours of the palette.
    static QPixmap MakePlaceholderCell(const QPalette& palette, int side = kCellSize);

    // Another document: no cell or bitmap of the last one is found again.
    void Restart();
    // The cells are drawn `side` logical pixels wide from now on.
    void SetSide(int side);
    // The cell of the picture in the slot (nullptr for an empty slot).
    QPixmap CellOf(const CPicture* picture, int slot) const;
    // Queues the decode of a cell not drawn yet.
    void Prefetch(const CPicture& picture, int slot) const;
    void Forget(int slot) { m_bitmaps.Forget(slot); }

private:
    // Lets the process's pixmap cache hold a few screens of the largest cells.
    static void AllowScreensOfCells();
    QString CellKey(int slot, std::uint64_t version) const;

    int m_nSide = kCellSize;
    // The cell of a picture whose thumbnail is being made, at the present side.
    mutable QPixmap m_placeholder;
    // Names these cells in the process's pixmap cache, which bounds them.
    QString m_strCellKeyPrefix;
    // Last, so that its worker stops before anything it reports to is gone.
    mutable ListBitmapCache m_bitmaps;
};
