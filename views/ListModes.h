#pragma once

class PictureListModel;
class QListView;

// The list's four modes and their sizes: icons at the thumbnail size chosen (ThumbnailSize), small
// icons, the list's columns as wide as its longest label, and the report (a QTreeView of its own,
// ReportColumns); the first three lay out one QListView.
class ListModes {
public:
    enum class ViewType { Icon = 0, Report = 1, SmallIcon = 2, List = 3 };

    ListModes(QListView& list, PictureListModel& model);

    // The model's cells and the list's grid for the mode.
    void Apply(ViewType type);
    // The list's grid again for the mode (the cell size or the labels changed).
    void LayOut(ViewType type);

private:
    // As wide as the longest label, within bounds.
    int ListColumnWidth() const;

    QListView& m_list;
    PictureListModel& m_model;
};
