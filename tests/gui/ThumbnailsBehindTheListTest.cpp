/*
 * Checks that a catalogue can be used while its thumbnails are still being made on worker threads.
 * Some tests run the whole shell on real pictures. The others use a maker with a gate that holds
 * each picture until the test lets it through, which makes the counts and the moment of a stop
 * exact instead of a matter of speed. Results reach the window through the event loop, so the
 * tests wait with functions that keep events running. With the gate the order matters: wait until
 * a picture has started, act, then let it go.
 */
#include "GuiCatalogue.h"
#include "ShellFixture.h"

#include "app/CChildFrame.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"
#include "support/GatedMaker.h"
#include "support/ThumbnailFixtures.h"
#include "views/CVelView.h"
#include "views/CatalogueCompanion.h"
#include "views/PictureListModel.h"
#include "views/ThumbnailStatus.h"

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// An upper limit for slow machines, not a delay: the waits return as soon as their condition
// holds.
constexpr int kGenerousMs = 20000;

// The number of jobs belongs to the whole process, so it is put back to 0, the default, even when
// a test ends early at an assertion.
class JobsSetting {
public:
    explicit JobsSetting(int jobs) { ThumbnailScheduler::SetJobs(jobs); }
    ~JobsSetting() { ThumbnailScheduler::SetJobs(0); }
};

bool IsPlaceholder(const QModelIndex& index) {
    const QImage drawn = index.data(Qt::DecorationRole).value<QPixmap>().toImage();
    // Compares pixels with a placeholder drawn from the same palette, so a cell with any other
    // drawing in it counts as filled.
    return drawn == PictureListModel::MakePlaceholderCell(QApplication::palette()).toImage();
}

// A catalogue made in the background with a gated maker, as the GUI makes it, and a list of it.
struct GatedCatalogue {
    explicit GatedCatalogue(int pictures) {
        fixtures::WriteNumberedJpegs(dir.Path(), pictures, 40, 30);
    }
    void Open() {
        auto owned = std::make_unique<CatalogueCompanion>(doc);
        // The plain pointer is taken before the document becomes the owner, as it is needed again
        // for the status line below.
        companion = owned.get();
        // The companion and its maker must be in place before the scan, which would otherwise find
        // nobody to make its thumbnails in the background.
        doc.SetCompanion(std::move(owned), maker.AsMaker());
        doc.SetDirectory(dir.Path());
        doc.ScanDirectory();
        doc.AddView(&view);
        view.resize(500, 400);
        view.OnInitialUpdate();
        view.show();
        status.Follow(companion);
    }
    ~GatedCatalogue() {
        // The gate is opened first: a worker still held at it could never finish, and taking the
        // document down would wait for it.
        maker.Open();
        view.DetachFromDocument();
    }
    QModelIndex ItemOf(const std::string& baseName) {
        PictureListModel& model = *view.GetModel();
        // A picture's row depends on the sort order, so it is looked up by name each time. A name
        // not in the list gives an invalid index.
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.PictureOfRow(row)->GetBaseName() == baseName)
                return model.index(row, PictureListModel::ImageColumn);
        }
        return {};
    }

    RecordingPrompt prompt;
    TempDir dir;
    // One worker makes the pictures strictly one after another, so a test can say that p1 is in
    // work while p2 has not begun. Set before the document is built and put back after it is gone.
    JobsSetting oneWorker{1};
    // Stands before the document so that it is destroyed later, as the document's background work
    // calls it.
    GatedMaker maker;
    CVelDoc doc;
    CatalogueCompanion* companion = nullptr;
    CVelView view;
    ThumbnailStatus status;
};

TEST(ThumbnailsBehindTheList, TheCatalogueOpensAtOnceAndFillsItsThumbnailsIn) {
    TempDir dir;
    constexpr int kPictures = 40;
    for (int i = 0; i < kPictures; ++i)
        fixtures::WriteJpeg(dir.File("IMG_" + std::to_string(1000 + i) + ".jpg"), 320, 240);
    ShellFixture shell;
    ASSERT_TRUE(shell.Start());
    CVelDoc* doc = shell.Open(dir.Path());
    ASSERT_NE(doc, nullptr);
    // Opening has already returned here, and neither a modal window nor a progress dialog may
    // stand in the user's way.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(shell.Frame().findChildren<QProgressDialog*>().isEmpty());
    auto* view = qobject_cast<CVelView*>(shell.Active()->GetViewWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetModel()->rowCount(), kPictures);
    EXPECT_EQ(shell.Frame().GetThumbnailStatus()->GetFollowed(), CatalogueCompanion::Of(doc));

    // Both conditions are needed: the workers can be idle a moment before the window has dealt
    // with their last result and hidden the status.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return doc->GetBackgroundThumbnails()->IsIdle() &&
                   shell.Frame().GetThumbnailStatus()->isHidden();
        },
        kGenerousMs));
    QTest::qWait(50);
    PictureListModel& model = *view->GetModel();
    for (int row = 0; row < kPictures; ++row) {
        const CPicture* picture = model.PictureOfRow(row);
        EXPECT_EQ(picture->GetListBitmapPath(), picture->GetThumbFullPath(CPicture::kThumb100));
        // Each picture has two files, and the larger one is decoded to its end, so that a file cut
        // short would be noticed.
        EXPECT_TRUE(decodecheck::DecodeJpegWhole(
            fixtures::ReadFile(picture->GetThumbFullPath(CPicture::kThumb400))));
    }
    // Each item draws its thumbnail once its bitmap is decoded.
    const auto allDrawn = [&] {
        for (int row = 0; row < kPictures; ++row) {
            const QPixmap cell = model.index(row, PictureListModel::ImageColumn)
                                     .data(Qt::DecorationRole)
                                     .value<QPixmap>();
            const QImage drawn = cell.toImage();
            // An opaque pixel in the middle of the cell is taken as the sign that the picture
            // itself is drawn there.
            if (drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).alpha() != 255)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(allDrawn, kGenerousMs));
    EXPECT_TRUE(shell.prompt.Texts().empty());
}

TEST(ThumbnailsBehindTheList, TheStatusBarCountsAndStopKeepsWhatIsMade) {
    GatedCatalogue catalogue(5);
    catalogue.Open();
    ProcessEvents();
    ThumbnailStatus& status = catalogue.status;
    ASSERT_FALSE(status.isHidden());
    // The gate is still closed, so the count must be 0 however long the window has been open.
    EXPECT_EQ(status.GetText(), "Making thumbnails: 0 of 5");
    EXPECT_EQ(status.GetProgressBar()->maximum(), 5);
    EXPECT_EQ(status.GetProgressBar()->value(), 0);
    EXPECT_TRUE(IsPlaceholder(catalogue.ItemOf("p0")));

    // An item is drawn again as soon as its picture is made.
    QSignalSpy ready(catalogue.view.GetModel(), &PictureListModel::ThumbnailReady);
    ASSERT_EQ(catalogue.maker.WaitForStarted(1), std::vector<std::string>{"p0.jpg"});
    catalogue.maker.Permit("p0.jpg");
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.GetText() == "Making thumbnails: 1 of 5"; },
                                kGenerousMs));
    EXPECT_EQ(status.GetProgressBar()->value(), 1);
    const QModelIndex made = catalogue.ItemOf("p0");
    // Other items may be announced too, so it is enough that one of the signals carries the index
    // of p0.
    EXPECT_TRUE(std::ranges::any_of(ready, [&](const QList<QVariant>& signal) {
        return signal.at(0).value<QModelIndex>() == made;
    }));
    EXPECT_FALSE(catalogue.doc.FindPicture("p0")->GetListBitmapPath().empty());

    // Stop while p1 is being made: p1 is finished, the rest stay as they are.
    ASSERT_EQ(catalogue.maker.WaitForStarted(2).back(), "p1.jpg");
    // Stop comes before the gate is opened. The other way round the worker could have gone on to
    // p2 and the list of finished pictures would depend on timing.
    status.GetStopButton()->click();
    catalogue.maker.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.isHidden(); }, kGenerousMs));
    EXPECT_EQ(catalogue.maker.Ended(), (std::vector<std::string>{"p0.jpg", "p1.jpg"}));
    EXPECT_FALSE(catalogue.doc.FindPicture("p1")->GetListBitmapPath().empty());
    for (const char* left : {"p2", "p3", "p4"}) {
        EXPECT_TRUE(catalogue.doc.FindPicture(left)->GetListBitmapPath().empty()) << left;
        EXPECT_TRUE(IsPlaceholder(catalogue.ItemOf(left))) << left;
    }
}

TEST(ThumbnailsBehindTheList, MessagesWaitForTheEndOfTheWorkAndForTheUserToStopTyping) {
    GatedCatalogue catalogue(5);
    // Two pictures give the same text, so five pictures with three messages must lead to two texts
    // shown.
    catalogue.maker.says = {{"p1.jpg", "first"}, {"p2.jpg", "second"}, {"p3.jpg", "first"}};
    catalogue.Open();
    for (const char* name : {"p0.jpg", "p1.jpg", "p2.jpg"})
        catalogue.maker.Permit(name);
    // p3 is now held at the gate: the messages of p1 and p2 exist already, but the work has not
    // ended.
    ASSERT_EQ(catalogue.maker.WaitForStarted(4).back(), "p3.jpg");
    QTest::qWait(100);
    EXPECT_TRUE(catalogue.prompt.Texts().empty()) << "shown before the work ended";

    // The user is in a dialog when the work ends.
    QDialog dialog;
    dialog.setModal(true);
    // Shown without a loop of its own, so the test goes on while the dialog counts as open.
    dialog.show();
    catalogue.maker.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return catalogue.status.isHidden(); }, kGenerousMs));
    // Long enough for the companion to try again at least once and find the dialog still there.
    QTest::qWait(2 * CatalogueCompanion::kMessageRetryMs);
    EXPECT_TRUE(catalogue.prompt.Texts().empty()) << "shown while the user was busy";
    dialog.close();

    // In slot order, each text once, as the scan would have said them.
    std::vector<std::string> expected;
    // The expected texts follow the document's slots, not the order in which the pictures were
    // finished. A text already in the list is passed over, so the second "first" is dropped.
    for (int slot = 0; slot < catalogue.doc.GetPictureCount(); ++slot) {
        const auto said = catalogue.maker.says.find(catalogue.doc.GetPicture(slot)->GetImageName());
        if (said != catalogue.maker.says.end() &&
            std::ranges::find(expected, said->second) == expected.end())
            expected.push_back(said->second);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !catalogue.prompt.Texts().empty(); }, kGenerousMs));
    EXPECT_EQ(catalogue.prompt.Texts(), expected);
}

TEST(ThumbnailsBehindTheList, QuittingInMidWorkLeavesNoTemporaryFile) {
    TempDir dir;
    constexpr int kPictures = 40;
    // The pictures take long to make, so that work is still going on when the shell is stopped.
    fixtures::MakeSlowPictures(dir.Path(), kPictures);
    // The program's setting holds for the process; the other tests get the default back.
    const JobsSetting restored(0);
    {
        // The inner block ends the shell before the folder is looked at, so nothing of it can
        // still be writing there.
        ShellFixture shell;
        // One worker, as the settings file can ask for.
        QSettings(CVelApp::kOrganisation, CVelApp::kApplication).setValue("Jobs", 1);
        ASSERT_TRUE(shell.Start());
        ASSERT_NE(shell.Open(dir.Path()), nullptr);
        // Stops straight after opening, with no wait for the thumbnails in between.
        shell.Stop();
    }
    fixtures::ExpectStoppedWhole(dir.Path(), kPictures);
}

} // namespace
