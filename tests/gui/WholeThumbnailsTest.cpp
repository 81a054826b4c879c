/*
 * Checks the geometry of thumbnail cells by painting pictures of known shape and measuring which
 * pixels are not transparent. Most of it calls PictureListModel::MakeCell directly, at normal and
 * double pixel density. One test checks the size at which a file is decoded, and the last goes
 * through the real list view, before and after a turn.
 */
#include "CatalogueListFixture.h"

#include "support/Fixtures.h"
#include "support/TestRows.h"

#include <QPixmap>

#include <gtest/gtest.h>

// A thumbnail is drawn whole in its square cell, centred, its shape kept. The fault: portrait
// thumbnails (100 x 133 to 100 x 177) were drawn from the cell's top and lost their bottom third,
// also right after a turn.
namespace {

// Makes a picture whose upper three quarters have one colour and the rest another, so that a lost
// bottom can be noticed. For height 133 the change comes at row 133 * 3 / 4 = 99. Pixels are
// stored row by row as red, green and blue bytes.
RgbImage Filled(int width, int height, QColor top, QColor bottom) {
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y) {
        const QColor colour = y < height * 3 / 4 ? top : bottom;
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(static_cast<std::uint8_t>(colour.red()));
            image.pixels.push_back(static_cast<std::uint8_t>(colour.green()));
            image.pixels.push_back(static_cast<std::uint8_t>(colour.blue()));
        }
    }
    return image;
}

// The rows and columns of the cell that the thumbnail covers.
QRect Covered(const QImage& cell) {
    // Starts as an empty rectangle and grows by each pixel that is not fully transparent. A wholly
    // transparent cell leaves it invalid, which the list test uses to tell that no thumbnail is
    // there yet.
    QRect covered;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            if (cell.pixelColor(x, y).alpha() > 0)
                covered |= QRect(x, y, 1, 1);
        }
    }
    return covered;
}

struct CellCase {
    const char* name;
    int width;
    int height;
    QRect covered;
};

class WholeThumbnail : public ::testing::TestWithParam<CellCase> {};

TEST_P(WholeThumbnail, FitsInsideTheSquareCentredWithItsShapeKept) {
    const CellCase& c = GetParam();
    const RgbImage bitmap = Filled(c.width, c.height, Qt::blue, Qt::red);
    const QImage cell = PictureListModel::MakeCell(&bitmap).toImage();
    ASSERT_EQ(cell.size(), QSize(100, 100));
    EXPECT_EQ(Covered(cell), c.covered);
    // The bottom quarter of the picture is there, at the bottom of what is drawn.
    const QColor bottom = cell.pixelColor(c.covered.center().x(), c.covered.bottom() - 1);
    // Limits instead of exact values, since scaling may blend neighbouring colours a little.
    EXPECT_GT(bottom.red(), 200);
    EXPECT_LT(bottom.blue(), 60);
}

// The expected rectangles follow from fitting the longer side to 100. For 100 x 133 the width is
// 100 * 100 / 133 = 75, and the left edge (100 - 75) / 2 = 12; for 100 x 177 they are 56 and 22.
INSTANTIATE_TEST_SUITE_P(Shapes, WholeThumbnail,
                         ::testing::Values(CellCase{"Portrait133", 100, 133, QRect(12, 0, 75, 100)},
                                           CellCase{"Portrait177", 100, 177, QRect(22, 0, 56, 100)},
                                           CellCase{"Landscape", 100, 75, QRect(0, 12, 100, 75)},
                                           CellCase{"Square", 100, 100, QRect(0, 0, 100, 100)}),
                         [](const ::testing::TestParamInfo<CellCase>& info) {
                             return info.param.name;
                         });

TEST(WholeThumbnailCell, OnAHighDensityScreenTheCellHasTheScreensPixels) {
    const RgbImage bitmap = Filled(400, 533, Qt::blue, Qt::red);
    const QPixmap cell = PictureListModel::MakeCell(&bitmap, 2.0);
    EXPECT_EQ(cell.size(), QSize(200, 200));
    EXPECT_EQ(cell.devicePixelRatio(), 2.0);
    EXPECT_EQ(cell.deviceIndependentSize(), QSizeF(100, 100));
    // In screen pixels the cell is 200 wide and high. The 400 x 533 picture becomes 150 x 200,
    // which leaves (200 - 150) / 2 = 25 on the left.
    EXPECT_EQ(Covered(cell.toImage()), QRect(25, 0, 150, 200));
}

TEST(WholeThumbnailCell, TheSharpSourceIsDecodedNoLargerThanTheCellNeeds) {
    TempDir dir;
    const std::string path = dir.File("tall_THUMB400.jpg");
    fixtures::WriteJpeg(path, 400, 600);
    const auto fitted = CPicture::LoadListBitmap(path, 200);
    ASSERT_NE(fitted, nullptr);
    // Decoded at half scale: 200 x 300 covers a 133 x 200 fit, 400 x 600 would be four times
    // the memory.
    EXPECT_EQ(fitted->width, 200);
    // A quarter of the size, 100 x 150, would be smaller than the fit and would have to be
    // enlarged.
    EXPECT_EQ(fitted->height, 300);
    // Without a size to fit, the file is decoded at its full width.
    EXPECT_EQ(CPicture::LoadListBitmap(path)->width, 400);
}

TEST_F(CatalogueList, APortraitPictureIsShownWholeInTheListAlsoAfterATurn) {
    catalogue = std::make_unique<GuiCatalogue>(std::vector<std::string>{});
    fixtures::WriteJpeg(catalogue->dir.File("tall.jpg"), 300, 400);
    catalogue->doc.ScanDirectory();
    view = std::make_unique<CVelView>();
    view->resize(700, 500);
    catalogue->doc.AddView(view.get());
    view->OnInitialUpdate();
    // The thumbnail may not be ready at once, so the item is asked up to 200 times with 10 ms
    // between, about two seconds. If none comes, the empty cell is returned and the size checks
    // fail.
    const auto cellOf = [this] {
        QPixmap cell;
        for (int tries = 0; tries < 200; ++tries) {
            cell = Item("tall").data(Qt::DecorationRole).value<QPixmap>();
            if (Covered(cell.toImage()).isValid())
                break;
            QTest::qWait(10);
        }
        return cell.toImage();
    };
    const QRect portrait = Covered(cellOf());
    EXPECT_EQ(portrait.height(), 100);
    // One pixel of tolerance for rounding: a width of 75 from column 12 to 86 has its centre at
    // 49.
    EXPECT_NEAR(portrait.width(), 75, 1);
    EXPECT_NEAR(portrait.center().x(), 50, 1);

    catalogue->Picture("tall")->Rotate90();
    const QRect turned = Covered(cellOf());
    // After the turn the 300 x 400 picture is 400 x 300, so the width now fills the cell and the
    // height is about 75.
    EXPECT_EQ(turned.width(), 100);
    EXPECT_NEAR(turned.height(), 75, 1);
    EXPECT_NEAR(turned.center().y(), 50, 1);
}

} // namespace
