#include "GuiCatalogue.h"

#include "pictures/CPicture.h"
#include "support/Fixtures.h"
#include "support/VideoFixtures.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"

#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The middle of the item's cell, where every thumbnail is drawn.
QColor MiddleOf(const QModelIndex& index) {
    const QImage cell = index.data(Qt::DecorationRole).value<QPixmap>().toImage();
    // The alpha of this pixel tells the two states apart: 0 for a blank cell, 255 once the bitmap
    // is drawn.
    return cell.pixelColor(cell.width() / 2, cell.height() / 2);
}

// Asks for every row's cell and waits until as many have arrived from the background.
void AwaitEveryCell(PictureListModel& model, QSignalSpy& ready) {
    for (int row = 0; row < model.rowCount(); ++row)
        model.index(row, PictureListModel::ImageColumn).data(Qt::DecorationRole);
    for (int tries = 0; ready.count() < model.rowCount() && tries < 200; ++tries)
        ready.wait(50);
}

// Shows the catalogue's list and waits for every cell's thumbnail; gives how many the model told
// ready.
int ShowEveryThumbnail(GuiCatalogue& catalogue, CVelView& view) {
    view.resize(600, 400);
    catalogue.doc.AddView(&view);
    QSignalSpy ready(view.GetModel(), &PictureListModel::ThumbnailReady);
    view.OnInitialUpdate();
    view.show();
    AwaitEveryCell(*view.GetModel(), ready);
    return ready.count();
}

TEST(ListThumbnails, ThumbnailsArriveFromTheBackgroundAndTheListIsToldOfEach) {
    GuiCatalogue catalogue({"a.jpg", "b.jpg", "c.jpg"}, 80, 60);
    CVelView view;
    // Asking for a decoration queues its decode; the cell is blank until the bitmap is there.
    const int ready = ShowEveryThumbnail(catalogue, view);
    PictureListModel& model = *view.GetModel();
    ASSERT_EQ(ready, model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, PictureListModel::ImageColumn);
        EXPECT_EQ(MiddleOf(index).alpha(), 255) << row;
        // The bitmap drawn is the picture's own list bitmap (100 pixels wide, so not scaled),
        // centred in the cell.
        const auto bitmap = model.PictureOfRow(row)->GetListBitmap();
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(bitmap->width, PictureListModel::kCellSize);
        const int x = PictureListModel::kCellSize / 2;
        const int y = x - (PictureListModel::kCellSize - bitmap->height) / 2;
        const auto at = static_cast<std::size_t>((y * bitmap->width + x) * 3);
        EXPECT_EQ(MiddleOf(index),
                  QColor(bitmap->pixels[at], bitmap->pixels[at + 1], bitmap->pixels[at + 2]));
    }
    view.DetachFromDocument();
}

TEST(ListThumbnails, AVideosThumbnailCarriesAPlayMark) {
    GuiCatalogue catalogue({});
    fixtures::WriteJpeg(catalogue.dir.File("photo.jpg"), 80, 60);
    fixtures::WriteVideo(catalogue.dir.File("clip.mp4"));
    catalogue.doc.ScanDirectory();
    CVelView view;
    const int ready = ShowEveryThumbnail(catalogue, view);
    PictureListModel& model = *view.GetModel();
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_GE(ready, 2);
    // The middle of the mark's triangle, in the cell's lower left corner.
    const auto markOf = [&](int row) {
        const QImage cell = model.index(row, PictureListModel::ImageColumn)
                                .data(Qt::DecorationRole)
                                .value<QPixmap>()
                                .toImage();
        return cell.pixelColor(16, 84);
    };
    ASSERT_EQ(model.PictureOfRow(0), catalogue.Picture("clip"));
    EXPECT_EQ(markOf(0), QColor(Qt::white));
    // Blue, the left half of the video's frame, beside the mark.
    const QImage video = model.index(0, PictureListModel::ImageColumn)
                             .data(Qt::DecorationRole)
                             .value<QPixmap>()
                             .toImage();
    EXPECT_GT(video.pixelColor(30, 50).blue(), 180);
    EXPECT_NE(markOf(1), QColor(Qt::white));
    view.DetachFromDocument();
}

// A Motion Photo and a Live Photo of the same still: their marks tell them apart, and a plain
// picture has none.
TEST(ListThumbnails, MotionAndLivePhotosCarryTheirMarks) {
    GuiCatalogue catalogue({});
    const std::string id = "5A1C6A3E-3F7B-4C56-9D0E-1F2A3B4C5D6E";
    fixtures::WriteLivePhoto(catalogue.dir.File("IMG_0001.JPG"), catalogue.dir.File("IMG_0001.MOV"),
                             id, id);
    const auto still = fixtures::ReadFile(catalogue.dir.File("IMG_0001.JPG"));
    fixtures::WriteFile(catalogue.dir.File("plain.jpg"), still);
    fixtures::VideoSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.seconds = 1;
    fixtures::WriteVideo(catalogue.dir.File("motion.tmp.mp4"), spec);
    const auto mp4 = fixtures::ReadFile(catalogue.dir.File("motion.tmp.mp4"));
    ASSERT_EQ(std::remove(catalogue.dir.File("motion.tmp.mp4").c_str()), 0);
    fixtures::WriteMotionPhoto(catalogue.dir.File("PXL_1.MP.jpg"), still, mp4);
    catalogue.doc.ScanDirectory();
    CVelView view;
    ShowEveryThumbnail(catalogue, view);
    PictureListModel& model = *view.GetModel();
    ASSERT_EQ(model.rowCount(), 3);
    const auto cellOf = [&](const char* storedName) {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.PictureOfRow(row) == catalogue.Picture(storedName))
                return model.index(row, PictureListModel::ImageColumn)
                    .data(Qt::DecorationRole)
                    .value<QPixmap>()
                    .toImage();
        }
        return QImage();
    };
    const QImage live = cellOf("IMG_0001");
    const QImage motion = cellOf("PXL_1.MP");
    const QImage plain = cellOf("plain");
    // The dot in the middle of the mark, and its ring.
    for (const QImage* marked : {&live, &motion}) {
        EXPECT_EQ(marked->pixelColor(16, 84), QColor(Qt::white));
        EXPECT_GT(marked->pixelColor(22, 84).lightness(),
                  marked->pixelColor(20, 84).lightness() + 60);
    }
    EXPECT_NE(plain.pixelColor(16, 84), QColor(Qt::white));
    const QRect mark(4, 72, 24, 24);
    EXPECT_NE(live.copy(mark), motion.copy(mark));
    // Beside the mark the cells are the same still.
    EXPECT_EQ(live.copy(40, 30, 40, 40), motion.copy(40, 30, 40, 40));
    view.DetachFromDocument();
}

TEST(ListThumbnails, PictureWithoutThumbnailFileGetsABlankCell) {
    GuiCatalogue catalogue({"a.jpg"});
    CPicture* picture = catalogue.Picture("a");
    std::remove(picture->GetThumbFullPath(CPicture::kThumb100).c_str());
    picture->UpdateThumbnails();
    // Removed again in case the update wrote it anew: the decode has to find no file.
    std::remove(picture->GetThumbFullPath(CPicture::kThumb100).c_str());
    CVelView view;
    catalogue.doc.AddView(&view);
    view.OnInitialUpdate();
    PictureListModel& model = *view.GetModel();
    QSignalSpy ready(&model, &PictureListModel::ThumbnailReady);
    const QModelIndex index = model.index(0, PictureListModel::ImageColumn);
    index.data(Qt::DecorationRole);
    // Whether a signal comes is not asserted; the loop gives the decode time, and the cell must be
    // transparent either way.
    for (int tries = 0; ready.isEmpty() && tries < 200; ++tries)
        ready.wait(50);
    EXPECT_EQ(MiddleOf(index).alpha(), 0);
    view.DetachFromDocument();
}

TEST(ListThumbnails, ItemsJustBelowTheScreenAreDecodedBeforeTheyAreShown) {
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i)
        names.push_back("p" + std::to_string(100 + i) + ".jpg");
    GuiCatalogue catalogue(names);
    CVelView view;
    view.resize(300, 260);
    catalogue.doc.AddView(&view);
    view.OnInitialUpdate();
    view.show();
    PictureListModel& model = *view.GetModel();
    std::set<int> ready;
    QObject::connect(&model, &PictureListModel::ThumbnailReady,
                     [&ready](const QModelIndex& index) { ready.insert(index.row()); });
    // The rows whose cells the list shows, whole or in part, from its own geometry: what is on
    // screen does not depend on how fast the decodes come.
    const auto* list = view.findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    std::vector<int> shown;
    for (int tries = 0; shown.empty() && tries < 600; ++tries) {
        QTest::qWait(10);
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, PictureListModel::ImageColumn);
            if (list->viewport()->rect().intersects(list->visualRect(index)))
                shown.push_back(row);
        }
    }
    ASSERT_FALSE(shown.empty());
    const int lastShown = shown.back();
    ASSERT_LT(lastShown, 40) << "the screen should show only some of the items";
    // Waits for the rows' decodes however long a loaded machine takes (a deadline only against
    // a hang).
    const auto waitFor = [&](const std::vector<int>& rows) {
        const auto allReady = [&] {
            return std::all_of(rows.begin(), rows.end(),
                               [&](int row) { return ready.contains(row); });
        };
        for (int tries = 0; !allReady() && tries < 1200; ++tries)
            QTest::qWait(50);
        return allReady();
    };
    ASSERT_TRUE(waitFor(shown));
    ready.clear();
    view.PrefetchAroundScreen();
    // The screenful after the one shown is decoded without being drawn.
    EXPECT_TRUE(waitFor({lastShown + 1}));
    EXPECT_FALSE(ready.contains(79));
    view.DetachFromDocument();
}

} // namespace
