#pragma once

#include <QMetaObject>

#include <vector>

class PictureListModel;
class QTreeView;

// The report's columns and headings: the arrow on the heading of the order in force, a click on
// a heading sorting every mode's rows, and the widths, fitted to their text until the user sets
// them, which are kept for the next run.
class ReportColumns {
public:
    ReportColumns(QTreeView& report, PictureListModel& model);
    // The report and its heading outlive this part of the view: they hear no more of it.
    ~ReportColumns();
    ReportColumns(const ReportColumns&) = delete;
    ReportColumns& operator=(const ReportColumns&) = delete;

    // The report as a table of one row per picture, sorted by its headings (once it shows the
    // model).
    void SetUp();
    // The arrow on the column of the order in force, which no click made.
    void ShowSortIndicator();
    // The columns as the user last set them, else fitted to their text.
    void SizeColumns();
    std::vector<int> GetColumnWidths() const;

private:
    QTreeView& m_report;
    PictureListModel& m_model;
    // While Vel sizes them: those widths are not the user's.
    bool m_bSizingColumns = false;
    QMetaObject::Connection m_resized;
};
