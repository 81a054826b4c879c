/*
 * Follows the chosen thumbnail size from ThumbnailSize, the menu and the status bar slider to the
 * cells drawn in the picture lists. The first tests use a view without a shell and tell by colour
 * or by path which stored thumbnail a cell is drawn from. The later ones start the shell and check
 * that menu, slider and open lists agree, and that the size outlives a restart. The size is shared
 * by the whole process, so the fixtures that change it hold a ThumbnailSizeGuard.
 */
#include "GuiCatalogue.h"
#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/TestRows.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/Resource.h"
#include "views/ThumbnailSize.h"
#include "views/ThumbnailSizeSlider.h"

#include <QListView>
#include <QSlider>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every test leaves the thumbnails at the size the other tests expect.
struct ThumbnailSizeGuard {
    // Done in a destructor so that it also happens when a failed ASSERT leaves the test early.
    ~ThumbnailSizeGuard() { ThumbnailSize::Set(ThumbnailSize::kSmallest); }
};

// Fills the image with three bytes per pixel in the order red, green, blue and no padding between
// rows, so 100 by 75 gives 22,500 bytes.
RgbImage Solid(int width, int height, QColor colour) {
    RgbImage image{width, height, {}};
    for (int k = 0; k < width * height; ++k) {
        image.pixels.push_back(static_cast<std::uint8_t>(colour.red()));
        image.pixels.push_back(static_cast<std::uint8_t>(colour.green()));
        image.pixels.push_back(static_cast<std::uint8_t>(colour.blue()));
    }
    return image;
}

// A landscape picture whose two thumbnails differ in colour: red at 100 pixels, blue at 400,
// so the colour of a cell tells which it was drawn from.
struct TwoColouredCatalogue : GuiCatalogue {
    // The base first builds the catalogue from an 800 by 600 picture; the files written here then
    // take the place of its thumbnails. Both keep the 4:3 shape, 100 by 75 and 400 by 300, so the
    // colour is what tells them apart.
    TwoColouredCatalogue() : GuiCatalogue({"a.jpg"}, 800, 600) {
        const CPicture* picture = Picture("a");
        fixtures::WriteFile(picture->GetThumbFullPath(CPicture::kThumb100),
                            fixtures::EncodeJpeg(Solid(100, 75, Qt::red)));
        fixtures::WriteFile(picture->GetThumbFullPath(CPicture::kThumb400),
                            fixtures::EncodeJpeg(Solid(400, 300, Qt::blue)));
    }
};

// The columns of the cell that the thumbnail covers, along its middle row.
int CoveredWidth(const QImage& cell) {
    // Counts pixels that are not fully transparent. The cell's uncovered part is transparent, so a
    // thumbnail as wide as the cell gives the full width, in device pixels.
    int covered = 0;
    for (int x = 0; x < cell.width(); ++x)
        covered += cell.pixelColor(x, cell.height() / 2).alpha() > 0 ? 1 : 0;
    return covered;
}

// chosen is what the test asks for and side what the cells must get. They differ outside the
// range: 40 is raised to 100 and 1000 lowered to 400.
struct SideCase {
    const char* name;
    int chosen;
    int side;
    bool fromTheLargerThumbnail;
};

class ListCellSide : public ::testing::TestWithParam<SideCase> {
protected:
    ThumbnailSizeGuard guard;
};

TEST_P(ListCellSide, CellsTakeTheChosenSideDrawnFromTheThumbnailThatNeedsNoEnlarging) {
    const SideCase& c = GetParam();
    TwoColouredCatalogue catalogue;
    // Set before the view is made, so this checks the size a new list starts with, not a change to
    // an open one.
    ThumbnailSize::Set(c.chosen);
    CVelView view;
    view.resize(900, 700);
    // The view needs its document before OnInitialUpdate can fill the list.
    catalogue.doc.AddView(&view);
    view.OnInitialUpdate();
    view.show();
    PictureListModel& model = *view.GetModel();
    EXPECT_EQ(model.GetCellSize(), c.side);
    auto* list = qobject_cast<QListView*>(view.GetItemView());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->iconSize(), QSize(c.side, c.side));
    EXPECT_GT(list->gridSize().width(), c.side);

    const QModelIndex item = model.index(0, PictureListModel::ImageColumn);
    QPixmap cell;
    // The bitmap is decoded in the background, so the cell is asked for again until its centre is
    // opaque. 500 tries of 10 ms wait about 5 seconds at most; after that the colour checks below
    // fail.
    for (int tries = 0; tries < 500; ++tries) {
        cell = item.data(Qt::DecorationRole).value<QPixmap>();
        if (cell.toImage().pixelColor(cell.width() / 2, cell.height() / 2).alpha() == 255)
            break;
        QTest::qWait(10);
    }
    ASSERT_FALSE(cell.isNull());
    // Measured in device independent units, so the check also holds on a dense screen, where the
    // pixmap has more pixels than c.side.
    EXPECT_EQ(cell.deviceIndependentSize(), QSizeF(c.side, c.side));
    const QImage drawn = cell.toImage();
    const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    if (c.fromTheLargerThumbnail) {
        // Limits instead of exact values, because JPEG coding and scaling shift the colours a
        // little.
        EXPECT_GT(middle.blue(), 200) << middle.name().toStdString();
        EXPECT_LT(middle.red(), 60) << middle.name().toStdString();
    } else {
        EXPECT_GT(middle.red(), 200) << middle.name().toStdString();
        EXPECT_LT(middle.blue(), 60) << middle.name().toStdString();
    }
    // The landscape thumbnail fills the cell's width, its shape kept.
    EXPECT_EQ(CoveredWidth(drawn), drawn.width());
    // The document was given a pointer to this local view, so the link is cut before the view goes
    // out of scope.
    view.DetachFromDocument();
}

INSTANTIATE_TEST_SUITE_P(Sides, ListCellSide,
                         ::testing::Values(SideCase{"Smallest", 100, 100, false},
                                           SideCase{"Between", 250, 250, true},
                                           SideCase{"Largest", 400, 400, true},
                                           SideCase{"BelowTheRange", 40, 100, false},
                                           SideCase{"AboveTheRange", 1000, 400, true}),
                         RowName);

struct SourceCase {
    const char* name;
    int side;
    double ratio;
    bool sharp;
    int fitSide;
};

class ListCellSource : public ::testing::TestWithParam<SourceCase> {};

// A cell of more than 100 device pixels, by its size or by the screen's density, is drawn from
// the 400-pixel thumbnail, decoded no larger than the cell needs.
TEST_P(ListCellSource, TheLargerThumbnailOnlyWhereTheSmallerWouldBeEnlarged) {
    const SourceCase& c = GetParam();
    GuiCatalogue catalogue({"a.jpg"}, 800, 600);
    const CPicture& picture = *catalogue.Picture("a");
    const ListBitmapCache::Source source = PictureListModel::SourceOf(picture, c.side, c.ratio);
    EXPECT_EQ(source.path, picture.GetThumbFullPath(CPicture::kThumb100));
    EXPECT_EQ(source.sharpPath,
              c.sharp ? picture.GetThumbFullPath(CPicture::kThumb400) : std::string());
    EXPECT_EQ(source.fitSide, c.fitSide);
}

// fitSide is the side times the screen's ratio, rounded: 250 * 1.25 = 312.5 becomes 313. Exactly
// 100 device pixels still use the small thumbnail alone, while 150 already call for the larger
// one. The value is not held to 400: a side of 400 at ratio 2.0 asks for 800.
INSTANTIATE_TEST_SUITE_P(Cells, ListCellSource,
                         ::testing::Values(SourceCase{"Default", 100, 1.0, false, 100},
                                           SourceCase{"DefaultOnA2xScreen", 100, 2.0, true, 200},
                                           SourceCase{"Side150", 150, 1.0, true, 150},
                                           SourceCase{"Side250On125Percent", 250, 1.25, true, 313},
                                           SourceCase{"Side400On2x", 400, 2.0, true, 800}),
                         RowName);

class ThumbnailSizeShell : public StartedShell {
protected:
    CVelView* OpenList() {
        CVelDoc* doc = shell.Open(catalogue.FilePath());
        // EXPECT is used because ASSERT needs a function that returns nothing. Callers check the
        // returned pointer themselves.
        EXPECT_NE(doc, nullptr);
        return doc ? qobject_cast<CVelView*>(shell.Active()->GetViewWidget()) : nullptr;
    }
    // Looked up through the frame on each call, since Restart replaces the frame and its slider.
    QSlider* Slider() { return shell.Frame().GetThumbnailSizeSlider()->GetSlider(); }

    // A member of the derived class goes before the shell in the base, so the size is put back
    // while the shell still exists.
    ThumbnailSizeGuard guard;
    CatalogueOnDisk catalogue;
};

TEST_F(ThumbnailSizeShell, TheMenuAndTheSliderSetTheSizeOfEveryList) {
    ThumbnailSizeSlider* slider = shell.Frame().GetThumbnailSizeSlider();
    // isVisibleTo asks whether the slider would show if the status bar did, so the answer does not
    // depend on the main window being on screen.
    EXPECT_FALSE(slider->isVisibleTo(shell.Frame().statusBar())) << "no catalogue window";
    CVelView* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(slider->isVisibleTo(shell.Frame().statusBar()));
    EXPECT_EQ(Slider()->value(), 100);
    EXPECT_TRUE(shell.Checked(ID_VIEW_THUMBNAILS_100));

    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_THUMBNAILS_250));
    EXPECT_EQ(list->GetModel()->GetCellSize(), 250);
    EXPECT_EQ(Slider()->value(), 250);
    EXPECT_EQ(slider->GetText(), "250 px");
    EXPECT_TRUE(shell.Checked(ID_VIEW_THUMBNAILS_250));
    EXPECT_FALSE(shell.Checked(ID_VIEW_THUMBNAILS_100));

    // The slider takes the sizes between those of the menu; a second window of the catalogue
    // follows as the first does.
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_WINDOW_NEW));
    auto* second = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    ASSERT_NE(second, nullptr);
    // Makes sure the command opened another window; otherwise the checks below would look at one
    // list twice.
    ASSERT_NE(second, list);
    EXPECT_EQ(second->GetModel()->GetCellSize(), 250);
    // Setting the value sends the same change signal as dragging does. 320 lies between the menu's
    // 300 and 400, so no size in the menu may stay checked.
    Slider()->setValue(320);
    EXPECT_EQ(list->GetModel()->GetCellSize(), 320);
    EXPECT_EQ(second->GetModel()->GetCellSize(), 320);
    EXPECT_EQ(second->GetItemView()->iconSize(), QSize(320, 320));
    for (const int id : {ID_VIEW_THUMBNAILS_100, ID_VIEW_THUMBNAILS_150, ID_VIEW_THUMBNAILS_200,
                         ID_VIEW_THUMBNAILS_250, ID_VIEW_THUMBNAILS_300, ID_VIEW_THUMBNAILS_400})
        EXPECT_FALSE(shell.Checked(id)) << id;

    // An image window has no thumbnails: no slider.
    shell.Frame().OpenImageWindow(*list->GetVelDoc(), *list->GetVelDoc()->FindPicture("a"));
    ProcessEvents();
    EXPECT_FALSE(slider->isVisibleTo(shell.Frame().statusBar()));
}

TEST_F(ThumbnailSizeShell, TheSizeIsKeptAcrossRuns) {
    ASSERT_NE(OpenList(), nullptr);
    ASSERT_TRUE(shell.Frame().ExecuteCommand(ID_VIEW_THUMBNAILS_300));
    ASSERT_TRUE(shell.Restart());
    // Read before a catalogue is opened, so the size must come from the stored settings at start
    // and not from a list.
    EXPECT_EQ(Slider()->value(), 300);
    CVelView* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetModel()->GetCellSize(), 300);
    EXPECT_TRUE(shell.Checked(ID_VIEW_THUMBNAILS_300));

    // Back to the default on a first run.
    shell.Stop();
    // Cleared after Stop, because the application writes its settings as it ends and would store
    // 300 again.
    ShellFixture::ClearSettings();
    ASSERT_TRUE(shell.Start());
    // The process has held 300 until now, so 100 shows that a start without a stored size goes
    // back to the default.
    EXPECT_EQ(Slider()->value(), 100);
}

} // namespace
