/*
 * Checks that a directory scan gives the same outcome whether one worker or eight make the
 * thumbnails, and that a cancelled run still delivers its pictures. The scans go through CVelDoc,
 * while one cancel test calls ThumbnailScheduler::Run directly with its own work function. Scan
 * gathers what a scan leaves behind into a ScanResult, so that two runs can be compared field by
 * field. The worker count is process-wide, so tests change it through JobsSetting, whose scope
 * must cover the scan.
 */
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/DirectoryScan.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/ThumbnailFixtures.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string& kTooLong = fixtures::TooLongBaseName();

// Restores the process-wide number of workers after a test changed it.
class JobsSetting {
public:
    explicit JobsSetting(int jobs) { ThumbnailScheduler::SetJobs(jobs); }
    // Goes back to 0, not to the earlier value, so two of these must not overlap: the end of the
    // inner one would also undo the outer one's count.
    ~JobsSetting() { ThumbnailScheduler::SetJobs(0); }
};

// Thumbnails are keyed by their path below the directory, such as THUMB100/ro_THUMB100.jpg, and
// list bitmaps by image name.
struct ScanResult {
    std::vector<std::string> names;    // in slot order
    std::vector<std::string> messages; // in the order shown
    std::map<std::string, std::vector<std::uint8_t>> thumbnails;
    std::map<std::string, bool> listBitmaps;
};

// The prompt has to exist before ScanDirectory runs, as the scan's messages are read back from it
// afterwards. The thumbnails come from disk, so what gets compared is their bytes.
ScanResult Scan(const std::string& directory, int jobs) {
    const JobsSetting setting(jobs);
    RecordingPrompt prompt;
    CVelDoc doc;
    doc.SetDirectory(directory);
    doc.ScanDirectory();
    ScanResult result;
    for (int i = 0; i < doc.GetPictureCount(); ++i) {
        result.names.push_back(doc.GetPicture(i)->GetImageName());
        result.listBitmaps[doc.GetPicture(i)->GetImageName()] =
            doc.GetPicture(i)->GetListBitmap() != nullptr;
    }
    result.messages = prompt.Texts();
    result.thumbnails = fixtures::ReadThumbnailFiles(directory);
    return result;
}

TEST(ThumbnailScheduler, ParallelScanWritesAndSaysWhatASerialScanDoes) {
    TempDir dir;
    fixtures::MakeMixedThumbnailDirectory(dir.Path());
    const ScanResult serial = Scan(dir.Path(), 1);
    // The first scan changed the thumbnails on disk, so the directory is set up again. It keeps
    // the same path because the messages contain full paths.
    fixtures::MakeMixedThumbnailDirectory(dir.Path());
    const ScanResult parallel = Scan(dir.Path(), 8);

    EXPECT_EQ(parallel.names, serial.names);
    EXPECT_EQ(parallel.messages, serial.messages);
    EXPECT_EQ(parallel.thumbnails, serial.thumbnails);
    EXPECT_EQ(parallel.listBitmaps, serial.listBitmaps);

    // The messages come in slot order: the one about the name too long and the one about the
    // read-only thumbnail stand where their pictures stand.
    ASSERT_EQ(serial.messages.size(), 2u);
    const auto slotOf = [&](const std::string& name) {
        return std::ranges::find(serial.names, name) - serial.names.begin();
    };
    // The scan's own slot order decides which message is expected first, so the test does not
    // depend on how the directory happens to be sorted.
    const bool goneFirst = slotOf(kTooLong + ".jpg") < slotOf("ro.jpg");
    const std::string gone = "Could not make thumbnails of file: " + dir.File(kTooLong + ".jpg") +
                             "\n\nThe name is too long.";
    const std::string readOnly =
        "Could not delete older thumbnail file: " + dir.File("THUMB100/ro_THUMB100.jpg") +
        "\n\nFile is read-only.";
    const std::vector<std::string> expected = goneFirst ? std::vector<std::string>{gone, readOnly}
                                                        : std::vector<std::string>{readOnly, gone};
    EXPECT_EQ(serial.messages, expected);
    // Undecodable pictures lose their stale thumbnails and the read-only one stays.
    EXPECT_EQ(serial.thumbnails.count("THUMB100/bad0_THUMB100.jpg"), 0u);
    EXPECT_EQ(serial.thumbnails.at("THUMB100/ro_THUMB100.jpg"),
              std::vector<std::uint8_t>({'o', 'l', 'd'}));
}

TEST(ThumbnailScheduler, SameMessageIsShownOncePerScan) {
    for (const int jobs : {1, 8}) {
        TempDir dir;
        // The file stands where the thumbnail directory belongs, so the 30 pictures run into the
        // same obstacle and give the same text.
        fixtures::WriteFile(dir.File(CPicture::kThumb100), std::string("a plain file"));
        fixtures::WriteNumberedJpegs(dir.Path(), 30, 40, 30);
        const ScanResult result = Scan(dir.Path(), jobs);
        EXPECT_EQ(result.names.size(), 30u);
        EXPECT_EQ(result.messages,
                  std::vector<std::string>{"A non-directory file entity exists at: " +
                                           dir.File(CPicture::kThumb100)})
            << jobs << " jobs";
        EXPECT_FALSE(fs::exists(dir.File("THUMB400/p0_THUMB400.jpg")));
        // A second scan is a new scan: it tells the user again.
        EXPECT_EQ(Scan(dir.Path(), jobs).messages.size(), 1u);
    }
}

TEST(ThumbnailScheduler, CancelFinishesWhatWasBegunAndDeliversTheRestUntouched) {
    std::vector<std::unique_ptr<CPicture>> owned;
    std::vector<CPicture*> pictures;
    for (int i = 0; i < 10; ++i) {
        owned.push_back(std::make_unique<CPicture>("/nowhere/p" + std::to_string(i) + ".jpg", "",
                                                   CPicture::Thumbnails::Defer));
        pictures.push_back(owned.back().get());
    }
    std::atomic<bool> cancelled{false};
    std::atomic<int> begun{0};
    std::mutex mutex;
    std::vector<std::string> worked;
    const auto work = [&](CPicture& picture) {
        ++begun;
        begun.notify_all();
        // The first picture is done once the other worker holds the second, which it keeps
        // until the user has cancelled.
        if (picture.GetBaseName() == "p0") {
            // p0 goes on once begun reaches 2. With a single worker p1 could not start and this
            // wait would not end, so Run needs its 2 workers.
            for (int seen = begun.load(); seen < 2; seen = begun.load())
                begun.wait(seen);
        } else {
            // Returns at once when the flag is already set, so a picture taken after the cancel
            // does not hang here.
            cancelled.wait(false);
        }
        ShowPrompt("made " + picture.GetBaseName());
        const std::lock_guard lock(mutex);
        worked.push_back(picture.GetBaseName());
    };
    RecordingPrompt prompt;
    std::vector<int> delivered;
    const bool completed = ThumbnailScheduler::Run(
        pictures, [&](int index) { delivered.push_back(index); },
        [&](int done, int) {
            // Cancelling is put off until a picture has been delivered. That is p0, since p1 is
            // still held, and the cancel is what lets p1 go.
            if (done == 0)
                return true;
            cancelled = true;
            cancelled.notify_all();
            return false;
        },
        2, work);
    EXPECT_FALSE(completed);
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The pictures begun before the cancel are finished and their messages shown in order; the
    // workers take no picture once they see the cancel (a worker released at that instant may
    // still take one, so how many follow p1 is not fixed here).
    std::ranges::sort(worked);
    // At least p0 and p1 were begun. Sorting as text matches the numbers, which have one digit,
    // and the loop then shows that the pictures taken form an unbroken run from p0.
    ASSERT_GE(worked.size(), 2u);
    for (std::size_t i = 0; i < worked.size(); ++i)
        EXPECT_EQ(worked[i], "p" + std::to_string(i));
    std::vector<std::string> expected;
    for (const std::string& name : worked)
        expected.push_back("made " + name);
    EXPECT_EQ(prompt.Texts(), expected);
}

TEST(ThumbnailScheduler, CancelledScanOpensTheCatalogueWithEveryPicture) {
    TempDir dir;
    fixtures::WriteNumberedJpegs(dir.Path(), 12, 64, 48);
    RecordingPrompt prompt;
    const JobsSetting setting(1);
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    int calls = 0;
    // Says go on at the first call and stop at the second; the count of 2 below shows that it is
    // not asked again.
    doc.SetScanMonitor([&](int, int) { return ++calls < 2; });
    doc.ScanDirectory();
    EXPECT_FALSE(doc.WasScanCompleted());
    EXPECT_EQ(doc.GetPictureCount(), 12);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(prompt.Texts().empty());
}

TEST(ThumbnailScheduler, MonitorSeesEveryDeliveryAndTheScanCompletes) {
    TempDir dir;
    fixtures::WriteNumberedJpegs(dir.Path(), 5, 64, 48);
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    std::vector<std::pair<int, int>> progress;
    std::set<int> monitored;
    // Progress is pinned down exactly, from {1, 5} to {5, 5}. The monitor's counts go into a set
    // of which just the final 5 is required, so repeated calls are allowed.
    doc.SetScanProgress([&](int done, int total) { progress.emplace_back(done, total); });
    doc.SetScanMonitor([&](int done, int total) {
        EXPECT_EQ(total, 5);
        monitored.insert(done);
        return true;
    });
    doc.ScanDirectory();
    EXPECT_TRUE(doc.WasScanCompleted());
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_TRUE(monitored.contains(5));
}

TEST(ThumbnailScheduler, JobsSettingFallsBackToTheProcessorCount) {
    {
        const JobsSetting setting(3);
        EXPECT_EQ(ThumbnailScheduler::GetJobs(), 3);
    }
    // The setting is back to 0 here and becomes -2 below; for both, at least one worker is
    // expected instead of the number itself.
    EXPECT_GE(ThumbnailScheduler::GetJobs(), 1);
    const JobsSetting negative(-2);
    EXPECT_GE(ThumbnailScheduler::GetJobs(), 1);
}

} // namespace
