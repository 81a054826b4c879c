#include "ShellFixture.h"

#include "catalogue/CVelDoc.h"
#include "framework/PathNames.h"
#include "pictures/thumbnails/ThumbnailPlace.h"
#include "support/Fixtures.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"
#include "views/ThumbnailSizeSlider.h"

#include <QPixmap>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

// A read-only folder opens with every thumbnail shown (from the user's cache) and one word of it
// in the status bar: no box, no blank list. The fault: "Could not make directory ... THUMB100"
// twice, then a blank list.
namespace {

TEST(ReadOnlyFolderWindow, ShowsItsThumbnailsFromTheCacheWithOneNoticeInTheStatusBar) {
    TempDir dir;
    for (const char* name : {"beach.jpg", "tower.jpg"})
        fixtures::WriteJpeg(dir.File(name), 64, 48);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    CVelDoc* doc = shell.Open(dir.Path());
    ASSERT_NE(doc, nullptr);

    EXPECT_EQ(shell.prompt.Texts(), std::vector<std::string>{});
    EXPECT_EQ(shell.Frame().statusBar()->currentMessage().toStdString(),
              "The folder " + dir.Path() + " is read-only: its thumbnails are kept in " +
                  TrimDirectory(ThumbnailPlace::CacheRootFor(dir.Path())) + ".");
    // The thumbnail size slider gives the notice its room until it goes.
    EXPECT_FALSE(shell.Frame().GetThumbnailSizeSlider()->isVisible());
    shell.Frame().statusBar()->clearMessage();
    EXPECT_TRUE(shell.Frame().GetThumbnailSizeSlider()->isVisible());
    auto* list = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    ASSERT_NE(list, nullptr);
    const PictureListModel& model = *list->GetModel();
    ASSERT_EQ(model.rowCount(), 2);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, PictureListModel::ImageColumn);
        // Drawn once its bitmap is decoded in the background.
        QTRY_VERIFY(
            index.data(Qt::DecorationRole)
                .value<QPixmap>()
                .toImage()
                .pixelColor(PictureListModel::kCellSize / 2, PictureListModel::kCellSize / 2)
                .alpha() == 255);
    }
    ::chmod(dir.Path().c_str(), 0755);
}

} // namespace
