#pragma once

#include <QRectF>

// Where a contact sheet puts things on a page, in points (1/72 inch) from the top left of the
// printable area: a header with the catalogue's name, then a grid of cells, each a thumbnail
// with the file name and the description under it.
struct ContactSheetLayout {
    static constexpr double kThumbnailSize = 100.0;
    static constexpr double kCellWidth = 120.0;
    static constexpr double kCellHeight = 150.0;
    static constexpr double kHeaderHeight = 44.0;
    static constexpr double kTextLine = 11.0;

    // The layout for a printable area of the given size in points.
    static ContactSheetLayout ForPage(double pageWidth, double pageHeight);

    double pageWidth = 0;
    double pageHeight = 0;
    int columns = 1;
    int rows = 1;

    int PerPage() const { return columns * rows; }
    // At least one page, so an empty catalogue still prints its name.
    int PageCount(int pictureCount) const;
    QRectF HeaderRect() const { return {0, 0, pageWidth, kHeaderHeight}; }
    QRectF CellRect(int indexOnPage) const;
    QRectF ThumbnailRect(int indexOnPage) const;
    QRectF FileNameRect(int indexOnPage) const;
    QRectF DescriptionRect(int indexOnPage) const;
};
