/*
 * ForPage fixes the number of columns and rows for a page size, and the rectangles are worked out
 * from them on demand, with thumbnail and texts placed relative to their cell.
 */
#include "views/ContactSheetLayout.h"

#include <algorithm>

ContactSheetLayout ContactSheetLayout::ForPage(double pageWidth, double pageHeight) {
    ContactSheetLayout layout;
    layout.pageWidth = pageWidth;
    layout.pageHeight = pageHeight;
    // A page of 500 by 794 points gets 4 columns and 5 rows. One too small for a single cell still
    // gets one, so PerPage is never 0 as a divisor.
    layout.columns = std::max(1, static_cast<int>(pageWidth / kCellWidth));
    layout.rows = std::max(1, static_cast<int>((pageHeight - kHeaderHeight) / kCellHeight));
    return layout;
}

int ContactSheetLayout::PageCount(int pictureCount) const {
    if (pictureCount <= 0)
        return 1;
    // Rounds up: 41 pictures at 20 to a page need (41 + 19) / 20 = 3 pages.
    return (pictureCount + PerPage() - 1) / PerPage();
}

QRectF ContactSheetLayout::CellRect(int indexOnPage) const {
    // What the whole columns leave over is shared out between them.
    const double spareWidth = pageWidth - columns * kCellWidth;
    // On a 500-point page 4 columns leave 20 points over, so each cell is 125 wide.
    const double cellWidth = kCellWidth + std::max(0.0, spareWidth) / columns;
    const int row = indexOnPage / columns;
    const int column = indexOnPage % columns;
    return {column * cellWidth, kHeaderHeight + row * kCellHeight, cellWidth, kCellHeight};
}

QRectF ContactSheetLayout::ThumbnailRect(int indexOnPage) const {
    const QRectF cell = CellRect(indexOnPage);
    return {cell.left() + (cell.width() - kThumbnailSize) / 2, cell.top(), kThumbnailSize,
            kThumbnailSize};
}

QRectF ContactSheetLayout::FileNameRect(int indexOnPage) const {
    const QRectF cell = CellRect(indexOnPage);
    return {cell.left() + 2, cell.top() + kThumbnailSize + 3, cell.width() - 4, kTextLine + 2};
}

QRectF ContactSheetLayout::DescriptionRect(int indexOnPage) const {
    const QRectF cell = CellRect(indexOnPage);
    // This starts 116 points down the 150-point cell; with 4 kept free below, the description has
    // 30 points of height.
    const double top = cell.top() + kThumbnailSize + 3 + kTextLine + 2;
    return {cell.left() + 2, top, cell.width() - 4, cell.bottom() - top - 4};
}
