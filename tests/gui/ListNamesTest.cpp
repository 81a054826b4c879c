#include "CatalogueListFixture.h"

#include "framework/Failures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"
#include "views/ListSettings.h"
#include "views/Resource.h"

#include <QHeaderView>
#include <QListView>
#include <QSettings>
#include <QTreeView>

#include <gtest/gtest.h>

// Every picture shows a name in every mode, and the report's columns show their text whole and
// sort the list. The fault: a new catalogue has no descriptions, so three modes showed nothing
// to tell the pictures apart and Report cut the file names at 60 pixels.
namespace {

// Vel's settings for the list, in a file of the test's own.
class ListStore {
public:
    ListStore() : m_settings(m_dir.File("vel.ini").c_str(), QSettings::IniFormat) {
        ListSettings::SetStore(&m_settings);
    }
    ~ListStore() { ListSettings::SetStore(nullptr); }

private:
    TempDir m_dir;
    QSettings m_settings;
};

struct ModeCase {
    const char* name;
    int command;
};

class ListLabelFallback : public CatalogueList, public ::testing::WithParamInterface<ModeCase> {
protected:
    // Where the label is drawn: under the thumbnail in icon mode, the first column in report
    // mode, the whole item otherwise.
    QRect LabelRect(const std::string& baseName) const {
        QRect rect = ItemRect(baseName);
        if (view->GetViewType() == CVelView::ViewType::Icon)
            rect.setTop(rect.top() + PictureListModel::kCellSize);
        return rect;
    }
    // Pixels in the rectangle that are not the list's background: drawn text.
    int InkIn(const QRect& rect) const {
        const QImage shot = Viewport()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const QColor base = Viewport()->palette().color(QPalette::Base);
        int ink = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                ink += shot.pixelColor(QPoint(x, y) * ratio) != base ? 1 : 0;
        }
        return ink;
    }
};

TEST_P(ListLabelFallback, APictureWithoutDescriptionShowsItsFileNameDimmed) {
    Open({"IMG_0001.jpg", "IMG_0002.jpg"});
    catalogue->Picture("IMG_0002")->SetDescription("Harbour");
    view->GetCommands().Run(GetParam().command);
    QApplication::processEvents();

    EXPECT_EQ(Item("IMG_0001").data().toString(), "IMG_0001.jpg");
    EXPECT_EQ(Item("IMG_0001").data(Qt::ForegroundRole).value<QBrush>().color(),
              QGuiApplication::palette().color(QPalette::PlaceholderText));
    EXPECT_EQ(Item("IMG_0002").data().toString(), "Harbour");
    // Text is drawn where each label stands.
    EXPECT_GT(InkIn(LabelRect("IMG_0001")), 20);
    EXPECT_GT(InkIn(LabelRect("IMG_0002")), 20);
}

INSTANTIATE_TEST_SUITE_P(Modes, ListLabelFallback,
                         ::testing::Values(ModeCase{"Icon", ID_VIEW_ICON},
                                           ModeCase{"SmallIcon", ID_VIEW_SMALLICON},
                                           ModeCase{"List", ID_VIEW_LIST},
                                           ModeCase{"Report", ID_VIEW_REPORT}),
                         RowName);

TEST_F(CatalogueList, EditingAFileNameLabelStartsFromAnEmptyDescription) {
    Open({"IMG_0001.jpg"});
    EXPECT_EQ(Item("IMG_0001").data(Qt::EditRole).toString(), "");
}

class ReportColumns : public CatalogueList {
protected:
    QTreeView& Report() const {
        view->GetCommands().Run(ID_VIEW_REPORT);
        QApplication::processEvents();
        return *qobject_cast<QTreeView*>(view->GetItemView());
    }
    // A click on the heading, as the user sorts.
    static void ClickHeading(QTreeView& report, int column) {
        QHeaderView* header = report.header();
        const QPoint middle(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }
    QStringList FileOrder(const CVelView& list) const {
        QStringList names;
        for (int row = 0; row < list.GetModel()->rowCount(); ++row)
            names << list.GetModel()->index(row, PictureListModel::FileColumn).data().toString();
        return names;
    }

    ListStore store;
};

TEST_F(ReportColumns, FitTheirTextOnOpen) {
    Open({"IMG_20260715_142233.jpg", "b.jpg"});
    catalogue->Picture("b")->SetDescription("A description longer than two hundred pixels, "
                                            "as a caption of a photograph often is");
    QTreeView& report = Report();
    const QFontMetrics metrics = report.fontMetrics();
    EXPECT_GE(report.columnWidth(PictureListModel::FileColumn),
              metrics.horizontalAdvance("IMG_20260715_142233"));
    EXPECT_GE(report.columnWidth(PictureListModel::ImageColumn),
              metrics.horizontalAdvance("IMG_20260715_142233.jpg"));
    EXPECT_GT(report.columnWidth(PictureListModel::DescriptionColumn), 200);
}

TEST_F(ReportColumns, AHeadingClickSortsEveryModeAndTheCatalogueKeepsTheOrder) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    catalogue->Picture("a")->SetDescription("Sunset");
    catalogue->Picture("b")->SetDescription("harbour");
    catalogue->Picture("c")->SetDescription("Dunes");
    EXPECT_EQ(FileOrder(*view), QStringList({"a", "b", "c"}));

    QTreeView& report = Report();
    ClickHeading(report, PictureListModel::DescriptionColumn);
    EXPECT_EQ(FileOrder(*view), QStringList({"c", "b", "a"}));
    ClickHeading(report, PictureListModel::DescriptionColumn);
    EXPECT_EQ(FileOrder(*view), QStringList({"a", "b", "c"}));
    EXPECT_EQ(report.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    ClickHeading(report, PictureListModel::DescriptionColumn);
    view->GetCommands().Run(ID_VIEW_ICON);
    EXPECT_EQ(FileOrder(*view), QStringList({"c", "b", "a"}));

    // The catalogue shown again (the next run) comes back in that order.
    CVelView again;
    catalogue->doc.AddView(&again);
    again.OnInitialUpdate();
    EXPECT_EQ(FileOrder(again), QStringList({"c", "b", "a"}));
    again.DetachFromDocument();

    // Another catalogue stays in file-name order until its user sorts it.
    GuiCatalogue other({"z.jpg", "y.jpg"});
    other.Picture("z")->SetDescription("Anchor");
    CVelView otherList;
    other.doc.AddView(&otherList);
    otherList.OnInitialUpdate();
    EXPECT_EQ(FileOrder(otherList), QStringList({"y", "z"}));
    otherList.DetachFromDocument();
}

TEST_F(ReportColumns, ARenameKeepsTheUsersOrder) {
    Open({"a.jpg", "b.jpg", "c.jpg"});
    catalogue->Picture("a")->SetDescription("3");
    catalogue->Picture("b")->SetDescription("2");
    catalogue->Picture("c")->SetDescription("1");
    ClickHeading(Report(), PictureListModel::DescriptionColumn);
    Failures failures;
    ASSERT_TRUE(catalogue->doc.RenamePicture(catalogue->Picture("c"), "zebra", failures));
    EXPECT_EQ(FileOrder(*view), QStringList({"zebra", "b", "a"}));
}

TEST_F(ReportColumns, WidthsTheUserSetsSurviveARestart) {
    Open({"a.jpg"});
    QTreeView& report = Report();
    report.header()->resizeSection(PictureListModel::FileColumn, 333);
    view.reset();

    view = std::make_unique<CVelView>();
    catalogue->doc.AddView(view.get());
    view->OnInitialUpdate();
    EXPECT_EQ(Report().columnWidth(PictureListModel::FileColumn), 333);
}

} // namespace
