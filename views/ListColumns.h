#pragma once

#include "views/ListRows.h"
#include "views/PictureListModel.h"

#include <QVariant>

class CPicture;

// The catalogue list's columns (the report shows them all, the other modes the first): their
// headings, what each shows of a picture, and the order a click on a heading puts the rows in.
class ListColumns {
public:
    // The heading in English, which the model translates ("File"); nullptr past the last column.
    static const char* Heading(int column);
    // What the column shows of the picture in the role; nothing for a thumbnail or an item's
    // size, which are the model's.
    static QVariant Data(const CPicture& picture, int column, int role);

    // One way of writing each order: a heading that a sort key's row names (Date Taken) sorts
    // the file column by that key, and only the file column has a key of its own.
    static PictureListModel::ListSort Normalised(PictureListModel::ListSort sort);
    // The column whose heading shows the order in force; -1 for a key no column shows (the
    // file's date or size).
    static int IndicatorColumn(PictureListModel::ListSort sort);
    // What the rows are sorted by for the sort chosen.
    static ListRows::Order OrderOf(PictureListModel::ListSort sort);
};
