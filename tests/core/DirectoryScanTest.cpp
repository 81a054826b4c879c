/*
 * Checks how a folder becomes a catalogue: which names count as pictures, in what order they are
 * found, and how they reach the document. The name check decides what FindPictureFiles returns,
 * MakePictures turns such paths into pictures, and CVelDoc is driven from SetDirectory through
 * ScanDirectory to its title, count and progress reports. Directory, thumbnail mode and progress
 * callback must be set before the scan. Many files hold just the letter x, since there only names
 * matter, and those scans defer thumbnails.
 */
#include "catalogue/DirectoryScan.h"
#include "catalogue/CVelDoc.h"
#include "framework/PathNames.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

TEST(DirectoryScan, NameTest) {
    // Letter case is ignored and only the last extension counts, so x.jpg.bak and x.cr3.xmp are
    // refused. The extension must match in full (x.jp, x.cr and x.heic~ fail) and needs its dot
    // (jpg and x_jpg fail), yet a file called just .jpg is a picture.
    const struct {
        const char* name;
        bool picture;
    } cases[] = {
        {"Beach.JPG", true},  {"anim.Gif", true},   {"a.jpg", true},      {".jpg", true},
        {".GIF", true},       {"x.jpeg", true},     {"x.JPE", true},      {"x.jfif", true},
        {"x.png", true},      {"x.WebP", true},     {"IMG_1.HEIC", true}, {"x.heif", true},
        {"x.hif", true},      {"x.avif", true},     {"x.JXL", true},      {"notes.txt", false},
        {"jpg", false},       {"gif", false},       {"THUMB100", false},  {"pictures.xml", false},
        {"x.jpg.bak", false}, {"x.tiff", false},    {".", false},         {"..", false},
        {"x_jpg", false},     {"xpng", false},      {"x.heic~", false},   {"x.jp", false},
        {"IMG_1.CR3", true},  {"x.nef", true},      {"x.Dng", true},      {"x.rwl", true},
        {"x.3FR", true},      {"x.cr3.xmp", false}, {"x.xmp", false},     {"x.cr", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryScan::IsPictureName(c.name), c.picture) << c.name;
}

TEST(DirectoryScan, FindsExactlyThePictureFilesAndNoDirectory) {
    TempDir dir;
    RecordingPrompt prompt;
    for (const char* name :
         {"Beach.JPG", "anim.Gif", "x.jpeg", "notes.txt", "pictures.xml", ".jpg", "jpg", "x.tif"})
        fixtures::WriteFile(dir.File(name), std::string("x"));
    ::mkdir(dir.File("THUMB100").c_str(), 0777);
    ::mkdir(dir.File("trip.jpg").c_str(), 0777);
    // A picture inside a subfolder must not turn up, which shows that the scan stays in the one
    // folder; trip.jpg shows that a directory with a picture's name is not taken for a file.
    fixtures::WriteFile(dir.File("THUMB100/inner.jpg"), std::string("x"));

    CVelDoc doc;
    // The added slash has to be gone again from both the directory and the title.
    doc.SetDirectory(dir.Path() + "/");
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    doc.ScanDirectory();
    EXPECT_EQ(doc.GetDirectory(), dir.Path());
    EXPECT_EQ(doc.GetTitle(), dir.Path());
    // A set, because the order in which the file system hands out entries is not fixed and is not
    // what this test is about.
    std::set<std::string> found;
    for (int i = 0; i < doc.GetPictureCount(); ++i)
        found.insert(doc.GetPicture(i)->GetImageName());
    EXPECT_EQ(found, (std::set<std::string>{"Beach.JPG", "anim.Gif", "x.jpeg", ".jpg"}));
    EXPECT_EQ(doc.FindPicture("")->GetFullPath(), dir.File(".jpg"));
}

TEST(DirectoryScan, KeepsTheDirectoryOrder) {
    TempDir dir;
    for (int i = 0; i < 40; ++i)
        fixtures::WriteFile(dir.File("p" + std::to_string(i) + ".jpg"), std::string("x"));
    // The expected order is whatever the file system gives for this unchanged folder, read here
    // independently. Sorting in FindPictureFiles would break the match: by name, p10 comes before
    // p2.
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (DirectoryScan::IsPictureName(entry.path().filename().string()))
            listed.push_back(entry.path().string());
    }
    EXPECT_EQ(DirectoryScan::FindPictureFiles(dir.Path()), listed);
}

TEST(DirectoryScan, RootStaysRootWithoutDoubledSlashes) {
    // All trailing slashes are dropped, except that a lone "/" stays, since trimming it would
    // leave no path. JoinPath in turn adds a slash only where the directory does not already end
    // in one.
    EXPECT_EQ(TrimDirectory("/"), "/");
    EXPECT_EQ(TrimDirectory("/photos/"), "/photos");
    EXPECT_EQ(TrimDirectory("/photos//"), "/photos");
    EXPECT_EQ(TrimDirectory(""), "");
    EXPECT_EQ(JoinPath("/", "a.jpg"), "/a.jpg");
    EXPECT_EQ(JoinPath("/photos", "a.jpg"), "/photos/a.jpg");

    // This reads the real root of the machine, which may well hold no pictures; the loop then
    // checks nothing. Searching backwards from position 0 tests only whether the path starts with
    // two slashes, and the second check allows no slash after the first.
    for (const std::string& path : DirectoryScan::FindPictureFiles("/")) {
        EXPECT_EQ(path.rfind("//", 0), std::string::npos) << path;
        EXPECT_EQ(path.find('/', 1), std::string::npos) << path;
    }
    CVelDoc doc;
    doc.SetDirectory("/");
    // Deferred because this is the machine's own root, where a test should not set about making
    // thumbnails.
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    doc.ScanDirectory();
    EXPECT_EQ(doc.GetDirectory(), "/");
    EXPECT_EQ(doc.GetTitle(), "/");
    EXPECT_EQ(doc.GetCatalogueFilePath(), "/pictures.xml");
}

TEST(DirectoryScan, DirectoryLongerThanTheOldLimitIsScanned) {
    TempDir dir;
    std::string path = dir.Path();
    // Each step adds 101 characters, so the path ends up between 600 and 700 long. The length
    // comes from many parts of 100, because file systems commonly limit a single name to 255.
    while (path.size() < 600)
        path += "/" + std::string(100, 'd');
    std::filesystem::create_directories(path);
    fixtures::WriteFile(path + "/deep.jpg", std::string("x"));
    ASSERT_GT(path.size(), 260u);
    EXPECT_EQ(DirectoryScan::FindPictureFiles(path), std::vector<std::string>{path + "/deep.jpg"});
}

TEST(DirectoryScan, UnreadableOrEmptyDirectoryGivesAnEmptyCatalogueTitledWithIt) {
    TempDir dir;
    // An empty folder and one that does not exist must look the same to the caller: no pictures,
    // but still the title.
    for (const std::string& directory : {dir.Path(), dir.File("missing")}) {
        CVelDoc doc;
        doc.SetDirectory(directory);
        doc.ScanDirectory();
        EXPECT_EQ(doc.GetPictureCount(), 0);
        EXPECT_EQ(doc.GetTitle(), directory);
    }
}

TEST(DirectoryScan, ProgressCountsEveryPicture) {
    TempDir dir;
    RecordingPrompt prompt;
    for (const char* name : {"a.jpg", "b.gif", "c.txt"})
        fixtures::WriteFile(dir.File(name), std::string("x"));
    CVelDoc doc;
    doc.SetDirectory(dir.Path());
    doc.SetScanThumbnails(CPicture::Thumbnails::Defer);
    std::vector<std::pair<int, int>> progress;
    doc.SetScanProgress([&](int done, int total) { progress.emplace_back(done, total); });
    doc.ScanDirectory();
    // The total is known from the first call and leaves out c.txt; done starts at 1 and the last
    // call has both numbers equal.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
}

// A warm folder's fresh pictures are judged apart from the stale ones that go to the workers:
// both kinds still arrive in the folder's order, and only the stale ones are made again.
TEST(DirectoryScan, FreshAndStalePicturesArriveInOrderAndOnlyTheStaleAreMade) {
    TempDir dir;
    RecordingPrompt prompt;
    std::vector<std::string> paths;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) {
        fixtures::WriteJpeg(dir.File(name), 64, 48);
        paths.push_back(dir.File(name));
        // A clear second older than the thumbnails made of it, as freshness asks.
        std::filesystem::last_write_time(
            paths.back(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // Runs the whole batch and checks the order and counts each time, so the second run, with its
    // mix of fresh and stale pictures, is held to the same rules as the first, where every
    // thumbnail is missing.
    const auto make = [&] {
        std::vector<std::string> received;
        std::vector<int> counts;
        EXPECT_TRUE(DirectoryScan::MakePictures(
            paths, CPicture::Thumbnails::Update,
            [&](std::unique_ptr<CPicture> picture, int done, int total) {
                received.push_back(picture->GetFullPath());
                counts.push_back(done);
                EXPECT_EQ(total, 5);
            }));
        EXPECT_EQ(received, paths);
        EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5}));
    };
    make();
    struct stat before {};
    // Remembers which file a's thumbnail is, to compare after the second run.
    ASSERT_EQ(::stat(dir.File("THUMB100/a_THUMB100.jpg").c_str(), &before), 0);
    // b's thumbnails older than their picture, d without its own.
    for (const char* thumbnail : {"THUMB100/b_THUMB100.jpg", "THUMB400/b_THUMB400.jpg"}) {
        const std::filesystem::path path = dir.File(thumbnail);
        // The pictures are one hour old, so setting the new thumbnails back by two hours leaves
        // them about an hour older than their picture.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) -
                                                   std::chrono::hours(2));
    }
    // Only the small thumbnail goes; d's larger one stays, so one missing size must be enough to
    // count as stale.
    std::filesystem::remove(dir.File("THUMB100/d_THUMB100.jpg"));
    make();
    struct stat after {};
    ASSERT_EQ(::stat(dir.File("THUMB100/a_THUMB100.jpg").c_str(), &after), 0);
    // The same inode shows that a's thumbnail was not replaced by a new file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(std::filesystem::exists(dir.File("THUMB100/d_THUMB100.jpg")));
    // Deferred, so that creating this picture does not itself renew the thumbnails and freshness
    // is judged on what the second run left.
    CPicture stale(dir.File("b.jpg"), "", CPicture::Thumbnails::Defer);
    EXPECT_TRUE(stale.AreThumbnailsFresh());
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

} // namespace
