#include "catalogue/CVelDoc.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "framework/Failures.h"
#include "support/ChildProcess.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"
#include "support/GatedMaker.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/ThumbnailFixtures.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class JobsSetting {
public:
    explicit JobsSetting(int jobs) { ThumbnailScheduler::SetJobs(jobs); }
    ~JobsSetting() { ThumbnailScheduler::SetJobs(0); }
};

class CountingCompanion : public ICatalogueCompanion {
public:
    void OnScanStarting(const std::string& directory) override { scanned = directory; }
    void OnThumbnailWork() override { ++news; }

    std::string scanned;
    std::atomic<int> news{0};
};

// A catalogue that makes its thumbnails in the background, as the GUI opens it.
struct BackgroundDoc {
    explicit BackgroundDoc(const std::string& directory, BackgroundThumbnails::Maker maker =
                                                             BackgroundThumbnails::MakeThumbnails) {
        auto owned = std::make_unique<CountingCompanion>();
        companion = owned.get();
        doc.SetCompanion(std::move(owned), std::move(maker));
        doc.SetDirectory(directory);
        doc.ScanDirectory();
    }
    CPicture* Picture(const std::string& name) const { return doc.FindPicture(name); }

    CVelDoc doc;
    CountingCompanion* companion = nullptr;
};

TEST(BackgroundCatalogue, ListComesFirstAndTheWorkMakesWhatVelcatUpdateMakes) {
    TempDir gui;
    TempDir cli;
    for (const TempDir* dir : {&gui, &cli}) {
        fixtures::MakeMixedThumbnailDirectory(dir->Path());
        // Some pictures have fresh thumbnails already.
        for (int i = 0; i < 4; ++i)
            CPicture(dir->File("good" + std::to_string(i) + ".jpg"), "");
    }
    // It says what went wrong, so it ends with a failure status.
    const ChildProcess::Result velcat = ChildProcess::Run({VELCAT_PATH, "update", cli.Path()});
    ASSERT_TRUE(velcat.exited) << velcat.Describe();
    std::string told = velcat.output;

    RecordingPrompt prompt;
    BackgroundDoc opened(gui.Path());
    CVelDoc& doc = opened.doc;
    EXPECT_EQ(opened.companion->scanned, gui.Path());
    // Every picture is there at once; only those with fresh thumbnails show them yet, and
    // nothing was said during the open.
    ASSERT_EQ(doc.GetPictureCount(), 24 + 6 + 1 + 2 + 1);
    for (int slot = 0; slot < doc.GetPictureCount(); ++slot) {
        const CPicture* picture = doc.GetPicture(slot);
        const bool fresh = picture->GetBaseName().starts_with("good") &&
                           picture->GetBaseName().size() == 5 && picture->GetBaseName()[4] < '4';
        EXPECT_EQ(picture->GetListBitmapPath().empty(), !fresh) << picture->GetImageName();
    }
    EXPECT_TRUE(prompt.Texts().empty());
    EXPECT_GT(opened.companion->news.load(), 0);

    doc.FinishThumbnails();
    EXPECT_EQ(fixtures::ReadThumbnailFiles(gui.Path()), fixtures::ReadThumbnailFiles(cli.Path()));
    std::string said;
    for (std::string text : prompt.Texts()) {
        for (auto at = text.find(gui.Path()); at != std::string::npos; at = text.find(gui.Path()))
            text.replace(at, gui.Path().size(), cli.Path());
        said += "velcat: " + text + "\n";
    }
    EXPECT_EQ(said, told);
    EXPECT_NE(doc.FindPicture("good7")->GetListBitmap(), nullptr);
}

// A background catalogue on one worker whose pictures wait until the test lets them through; the
// gate opens as the test ends, however it ends.
struct GatedCatalogue {
    explicit GatedCatalogue(const std::string& directory) : opened(directory, maker.AsMaker()) {}

    RecordingPrompt prompt;
    const JobsSetting oneWorker{1};
    GatedMaker maker;
    BackgroundDoc opened;
    const GatedMaker::OpenAtEnd open{maker};
};

TEST(BackgroundCatalogue, AnOperationTakesAQueuedPictureOutAndWaitsForOneUnderWay) {
    TempDir dir;
    for (const char* name : {"a", "b", "c", "d", "f"})
        fixtures::WriteJpeg(dir.File(std::string(name) + ".jpg"), 64, 48);
    GatedCatalogue gated(dir.Path());
    GatedMaker& maker = gated.maker;
    BackgroundDoc& opened = gated.opened;
    CVelDoc& doc = opened.doc;
    ASSERT_EQ(maker.WaitForStarted(1), std::vector<std::string>{"a.jpg"});

    // Queued: taken out and never made, or made at once to be renamed with the picture.
    doc.DeletePicture(opened.Picture("c"), nullptr);
    EXPECT_FALSE(fs::exists(dir.File("c.jpg")));
    Failures failures;
    ASSERT_TRUE(doc.RenamePicture(opened.Picture("d"), "e", failures));
    EXPECT_TRUE(failures.IsEmpty());
    EXPECT_TRUE(
        decodecheck::DecodeJpegWhole(fixtures::ReadFile(dir.File("THUMB100/e_THUMB100.jpg"))));

    // Under way: the delete waits for the worker, then removes what it wrote.
    {
        std::jthread release([&] {
            std::this_thread::sleep_for(50ms);
            maker.Permit("a.jpg");
        });
        doc.DeletePicture(opened.Picture("a"), nullptr);
        EXPECT_EQ(maker.Ended(), std::vector<std::string>{"a.jpg"});
    }
    EXPECT_FALSE(fs::exists(dir.File("a.jpg")));
    EXPECT_FALSE(fs::exists(dir.File("THUMB100/a_THUMB100.jpg")));

    // A turn waits as well, and its own thumbnails are the ones that stay.
    ASSERT_EQ(maker.WaitForStarted(2).back(), "b.jpg");
    {
        std::jthread release([&] {
            std::this_thread::sleep_for(50ms);
            maker.Permit("b.jpg");
        });
        doc.TransformPicture(opened.Picture("b"), Transformation::Rotate90);
    }
    EXPECT_TRUE(
        decodecheck::DecodeJpegWhole(fixtures::ReadFile(dir.File("THUMB100/b_THUMB100.jpg"))));

    maker.Open();
    doc.FinishThumbnails();
    EXPECT_EQ(maker.Started(), (std::vector<std::string>{"a.jpg", "b.jpg", "f.jpg"}));
    EXPECT_FALSE(fs::exists(dir.File("THUMB100/c_THUMB100.jpg")));
    EXPECT_FALSE(fs::exists(dir.File("THUMB100/d_THUMB100.jpg")));
    EXPECT_EQ(opened.Picture("e")->GetListBitmapPath(), dir.File("THUMB100/e_THUMB100.jpg"));
    EXPECT_EQ(gated.prompt.Texts(), std::vector<std::string>{});
}

// A picture that takes over a shared base name while its thumbnails wait in the queue has them
// made under its new names, not under the whole file name it had when it was queued.
TEST(BackgroundCatalogue, AQueuedPictureThatTakesOverABaseNameGetsItsThumbnailsUnderIt) {
    TempDir dir;
    fixtures::WriteJpeg(dir.File("0.jpg"), 64, 48);
    fixtures::WriteJpeg(dir.File("a.JPG"), 64, 48);
    fixtures::WriteSimpleGif(dir.File("a.gif"), 40, 30);
    GatedCatalogue gated(dir.Path());
    GatedMaker& maker = gated.maker;
    BackgroundDoc& opened = gated.opened;
    CVelDoc& doc = opened.doc;
    ASSERT_EQ(maker.WaitForStarted(1), std::vector<std::string>{"0.jpg"});
    CPicture* gif = opened.Picture("a.gif");
    ASSERT_NE(gif, nullptr);

    doc.DeletePicture(opened.Picture("a"), nullptr);
    EXPECT_EQ(gif->GetStoredName(), "a");
    maker.Open();
    doc.FinishThumbnails();
    EXPECT_EQ(maker.Started(), (std::vector<std::string>{"0.jpg", "a.gif"}));
    EXPECT_EQ(fixtures::ReadText(dir.File("THUMB100/a_THUMB100.jpg")), "made by the worker");
    EXPECT_FALSE(fs::exists(dir.File("THUMB100/a.gif_THUMB100.jpg")));
    EXPECT_EQ(gif->GetListBitmapPath(), dir.File("THUMB100/a_THUMB100.jpg"));
    EXPECT_EQ(gated.prompt.Texts(), std::vector<std::string>{});
}

TEST(BackgroundCatalogue, ClosingInMidWorkStopsAndLeavesNoTemporaryFile) {
    TempDir dir;
    constexpr int kPictures = 40;
    fixtures::MakeSlowPictures(dir.Path(), kPictures);
    RecordingPrompt prompt;
    const JobsSetting oneWorker(1);
    {
        BackgroundDoc opened(dir.Path());
        opened.doc.OnCloseDocument();
    }
    fixtures::ExpectStoppedWhole(dir.Path(), kPictures);
    // Nothing goes on writing after the close.
    const auto written = fixtures::ReadThumbnailFiles(dir.Path());
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(fixtures::ReadThumbnailFiles(dir.Path()), written);
}

} // namespace

namespace {

int NiceOfThisThread() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

// The window's thumbnails are made only with the time nothing else wants, so the list scrolls
// smoothly while every core works; velcat, whose user waits for the work, runs as usual.
TEST(BackgroundCatalogue, TheWindowsWorkRunsAtTheLowestPriorityAndVelcatsAsUsual) {
    if (NiceOfThisThread() == 19)
        GTEST_SKIP() << "the tests run at the lowest priority already";
    TempDir dir;
    fixtures::WriteJpeg(dir.File("a.jpg"), 64, 48);
    std::atomic<int> windowNice{-100};
    {
        BackgroundDoc opened(dir.Path(), [&](const BackgroundThumbnails::Job& job) {
            windowNice = NiceOfThisThread();
            return BackgroundThumbnails::MakeThumbnails(job);
        });
        opened.doc.FinishThumbnails();
    }
    EXPECT_EQ(windowNice, 19);

    CPicture picture(dir.File("a.jpg"), "", CPicture::Thumbnails::Defer);
    CPicture* const pictures[] = {&picture};
    std::atomic<int> velcatNice{-100};
    const int callers = NiceOfThisThread();
    ThumbnailScheduler::Run(
        pictures, [](int) {}, {}, 1, [&](CPicture&) { velcatNice = NiceOfThisThread(); });
    EXPECT_EQ(velcatNice, callers);
}

} // namespace
