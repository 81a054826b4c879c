// A read-only folder (a camera card, a DVD, another user's share) still shows its pictures: the
// thumbnails that cannot be written beside them go to the user's cache, one folder per catalogue
// directory, and vel and velcat find the same files there. The fault: "Could not make directory
// ... THUMB100" twice, then a blank list, although every picture opened fine.
#include "catalogue/CVelDoc.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"
#include "pictures/thumbnails/ThumbnailPlace.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/HomeSandbox.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr unsigned kNobody = 65534;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class ReadOnlyFolder : public testing::Test {
protected:
    void SetUp() override {
        ::chmod(m_temp.Path().c_str(), 0755);
        m_dir = m_temp.File("card");
        fs::create_directory(m_dir);
        fixtures::WriteJpeg(m_dir + "/beach.jpg", 64, 48);
        fixtures::WriteJpeg(m_dir + "/tower.jpg", 48, 64);
        // Older than any thumbnail made now, so a fresh thumbnail is not made again.
        for (const char* name : {"/beach.jpg", "/tower.jpg"})
            fixtures::SetMTime(m_dir + name, std::time(nullptr) - 60);
        SetNoticeSink([this](const std::string& text) { m_notices.push_back(text); });
    }
    void TearDown() override {
        SetNoticeSink({});
        ::chmod(m_dir.c_str(), 0755);
    }

    // Owner-write bits cleared: read-only by Vel's rule, for root too.
    void MakeFolderReadOnly() const { ASSERT_EQ(::chmod(m_dir.c_str(), 0555), 0); }

    std::string CacheRoot() const { return ThumbnailPlace::CacheRootFor(m_dir); }

    static ChildProcess::Result Velcat(const std::vector<std::string>& arguments,
                                       std::optional<unsigned> user = std::nullopt) {
        std::vector<std::string> argv = {VELCAT_PATH};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess::Limits limits;
        limits.runAsUid = user;
        return ChildProcess::Run(argv, limits);
    }

    TempDir m_temp;
    std::string m_dir;
    std::vector<std::string> m_notices;
};

TEST_F(ReadOnlyFolder, ThumbnailsGoToTheCacheWithOneNoticeAndNoBox) {
    MakeFolderReadOnly();
    RecordingPrompt prompt;
    CVelDoc doc;
    doc.SetDirectory(m_dir);
    doc.ScanDirectory();

    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0], "The folder " + m_dir + " is read-only: its thumbnails are kept in " +
                                TrimDirectory(CacheRoot()) + ".");
    EXPECT_EQ(CacheRoot().rfind(HomeSandbox::Home() + "/cache/vel/card-", 0), 0u) << CacheRoot();
    ASSERT_EQ(doc.GetPictureCount(), 2);
    for (int slot = 0; slot < 2; ++slot) {
        const CPicture* picture = doc.GetPicture(slot);
        EXPECT_EQ(picture->GetListBitmapPath(), picture->GetThumbFullPath(CPicture::kThumb100));
        EXPECT_EQ(picture->GetListBitmapPath().rfind(CacheRoot() + "THUMB100/", 0), 0u);
        EXPECT_NE(picture->GetListBitmap(), nullptr) << picture->GetImageName();
        EXPECT_TRUE(fixtures::Exists(picture->GetThumbFullPath(CPicture::kThumb400)));
    }
    // Nothing was written beside the pictures.
    EXPECT_FALSE(fixtures::Exists(m_dir + "/THUMB100"));
    EXPECT_FALSE(fixtures::Exists(m_dir + "/THUMB400"));
}

TEST_F(ReadOnlyFolder, SavingSaysTheFolderIsReadOnlyAndWritesNothing) {
    MakeFolderReadOnly();
    RecordingPrompt prompt;
    CVelDoc doc;
    doc.SetDirectory(m_dir);
    doc.ScanDirectory();
    doc.GetPicture(0)->SetDescription("Sand");
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.DoSave(doc.GetCatalogueFilePath(), true));
    EXPECT_EQ(prompt.Texts(),
              std::vector<std::string>{"Could not save file: " + m_dir +
                                       "/pictures.xml\n\nThe folder is read-only."});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(fixtures::Exists(m_dir + "/pictures.xml"));
    EXPECT_FALSE(fixtures::Exists(CacheRoot() + "pictures.xml"));
}

TEST_F(ReadOnlyFolder, VelcatUpdateAndVelFindTheSameThumbnails) {
    MakeFolderReadOnly();
    const auto updated = Velcat({"update", m_dir});
    // The thumbnails are made; the catalogue file cannot be, and that is the one failure.
    EXPECT_EQ(updated.exitCode, 1) << updated.Describe();
    EXPECT_EQ(Count(updated.output, "is read-only: its thumbnails are kept in"), 1u)
        << updated.output;
    EXPECT_EQ(Count(updated.output, "Could not make directory"), 0u) << updated.output;
    EXPECT_NE(updated.output.find("Could not save file: " + m_dir +
                                  "/pictures.xml\n\nThe folder is read-only."),
              std::string::npos)
        << updated.output;
    const std::string thumbnail = CacheRoot() + "THUMB100/beach_THUMB100.jpg";
    const ino_t made = InodeOf(thumbnail);
    ASSERT_NE(made, 0u) << thumbnail;

    // Vel opens the folder and takes those thumbnails as they are, fresh.
    RecordingPrompt prompt;
    CVelDoc doc;
    doc.SetDirectory(m_dir);
    doc.ScanDirectory();
    EXPECT_EQ(InodeOf(thumbnail), made);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{});
}

TEST_F(ReadOnlyFolder, AnotherUsersFolderIsReadOnlyToo) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start velcat as another user";
    // That user's own cache, which that user may write in.
    const std::string cache = m_temp.File("nobody-cache");
    fs::create_directory(cache);
    ::chmod(cache.c_str(), 0777);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // Writable by its owner, root, and not by the user who opens it.
    const auto updated = Velcat({"update", m_dir}, kNobody);
    const std::string cacheRoot = CacheRoot();
    ::setenv("XDG_CACHE_HOME", (HomeSandbox::Home() + "/cache").c_str(), 1);
    EXPECT_EQ(Count(updated.output, "is read-only: its thumbnails are kept in"), 1u)
        << updated.output;
    EXPECT_EQ(Count(updated.output, "Could not make directory"), 0u) << updated.output;
    EXPECT_EQ(cacheRoot.rfind(cache + "/vel/card-", 0), 0u) << cacheRoot;
    EXPECT_TRUE(fixtures::Exists(cacheRoot + "THUMB100/tower_THUMB100.jpg"));
    EXPECT_FALSE(fixtures::Exists(m_dir + "/THUMB100"));
}

TEST_F(ReadOnlyFolder, AWritableFolderKeepsItsThumbnailsBesideThePictures) {
    RecordingPrompt prompt;
    CVelDoc doc;
    doc.SetDirectory(m_dir);
    doc.ScanDirectory();
    EXPECT_TRUE(m_notices.empty());
    EXPECT_EQ(doc.GetPicture(0)->GetThumbRoot(), m_dir + "/");
    EXPECT_TRUE(fixtures::Exists(m_dir + "/THUMB100"));
    EXPECT_FALSE(fixtures::Exists(CacheRoot()));
}

TEST(ThumbnailPlaceName, OneFolderPerDirectoryNamedByItsNameAndPath) {
    const std::string a = ThumbnailPlace::CacheRootFor("/media/card/DCIM");
    EXPECT_EQ(a, ThumbnailPlace::CacheRootFor("/media/card/DCIM/"));
    EXPECT_NE(a, ThumbnailPlace::CacheRootFor("/media/other/DCIM"));
    EXPECT_EQ(fs::path(TrimDirectory(a)).filename().string().rfind("DCIM-", 0), 0u) << a;
    // A name too long for the hash beside it is cut; the folder's name still fits.
    const std::string longName(250, 'x');
    EXPECT_LE(fs::path(TrimDirectory(ThumbnailPlace::CacheRootFor("/m/" + longName)))
                  .filename()
                  .string()
                  .size(),
              255u);
}

} // namespace
