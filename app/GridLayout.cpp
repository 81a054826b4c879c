/*
 * Divides an area evenly into a grid for n windows, then hands out cells by position.
 */
#include "app/GridLayout.h"

#include <cmath>

GridLayout GridLayout::Compute(int n, int width, int height) {
    GridLayout grid;
    if (n < 2)
        return grid;
    const double root = std::sqrt(static_cast<double>(n));
    const double whole = std::floor(root);
    grid.columns = static_cast<int>(whole) + (root - whole != 0.0 ? 1 : 0);
    // For n = 5 the root 2.24 gives 3 columns, and 3 * 2 >= 5 leaves 2 rows; for n = 7, 6 is too
    // few, so there are 3 rows.
    grid.rows = grid.columns * (grid.columns - 1) >= n ? grid.columns - 1 : grid.columns;
    grid.cellWidth = static_cast<int>(static_cast<double>(width) / grid.columns);
    grid.cellHeight = static_cast<int>(static_cast<double>(height) / grid.rows);
    return grid;
}

GridLayout::Cell GridLayout::CellAt(int k) const {
    // An empty layout has no columns, and the % and / below would divide by zero.
    if (columns == 0)
        return {};
    return {(k % columns) * cellWidth, (k / columns) * cellHeight, cellWidth, cellHeight};
}

std::vector<GridLayout::Cell> GridLayout::Cells(int n) const {
    std::vector<Cell> cells;
    for (int k = 0; k < n && columns > 0; ++k)
        cells.push_back(CellAt(k));
    return cells;
}
