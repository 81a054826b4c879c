#pragma once

#include "views/ListModes.h"

class CVelDoc;
class PictureListModel;
class QListView;
class QTreeView;

// Which of the list's rows are on screen, so that their thumbnails are made and decoded first.
class ListScreen {
public:
    ListScreen(QListView& list, QTreeView& report, PictureListModel& model);

    struct Rows {
        int first = -1;
        int count = 0;
    };
    // The first row shown and how many rows a screen holds; first -1 before the items are laid
    // out.
    Rows GetRows(ListModes::ViewType type) const;
    // Queues the decode of a screenful of thumbnails before and after those shown.
    void PrefetchAround(ListModes::ViewType type) const;
    // Tells the document which pictures are on screen and which a screen above and below.
    void Report(ListModes::ViewType type, CVelDoc& document) const;

private:
    QListView& m_list;
    QTreeView& m_report;
    PictureListModel& m_model;
};
