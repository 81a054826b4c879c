#pragma once

#include <vector>

// Where Arrange All Images puts n windows in a client area of width x height: the smallest
// square grid that holds them, one row fewer when that still fits, cells truncated toward zero.
struct GridLayout {
    struct Cell {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Cell&) const = default;
    };

    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;

    // n below 2 gives an empty layout: a single window is never moved.
    static GridLayout Compute(int n, int width, int height);
    // The cell of the window at position k, filling rows from the top, each from the left.
    Cell CellAt(int k) const;
    std::vector<Cell> Cells(int n) const;
};
