// Only regular files are read: a pipe, a device or a huge sparse file named like a picture or a
// catalogue never makes velcat wait, fill memory or crash. Each row runs velcat update in a child
// that is killed if it is still running after a while, so a hang fails the row instead of the
// whole suite.
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"
#include "pictures/imaging/Image.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr auto kHangLimit = std::chrono::seconds(30);

struct RegularFileCase {
    const char* name;
    // Puts the odd entry into the catalogue directory; `elsewhere` lies outside it.
    std::function<void(const std::string& dir, const std::string& elsewhere)> plant;
    bool updates;         // velcat update succeeds (else it reports and changes nothing)
    std::string expected; // a line of velcat's output; DIR stands for the directory
    // Pictures the catalogue must hold besides good.jpg, each with its thumbnails.
    std::vector<std::string> pictures;
};

void MakeFifo(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
}

void MakeSparse(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

const std::string kNotRegular =
    "velcat: Failed to load DOM from DIR/pictures.xml. It is not a regular file (a folder, a "
    "device or a pipe).";

const RegularFileCase kCases[] = {
    {"PipeNamedLikeAPicture",
     [](const std::string& dir, const std::string&) { MakeFifo(dir + "/pipe.jpg"); },
     true,
     "",
     {}},
    {"LinkToAPipe",
     [](const std::string& dir, const std::string& elsewhere) {
         MakeFifo(elsewhere + "/pipe");
         fs::create_symlink(elsewhere + "/pipe", dir + "/pipe.gif");
     },
     true,
     "",
     {}},
    {"DeviceNamedLikeAPicture",
     [](const std::string& dir, const std::string&) {
         fs::create_symlink("/dev/zero", dir + "/zero.jpg");
     },
     true,
     "",
     {}},
    {"LinkToAPictureCounts",
     [](const std::string& dir, const std::string& elsewhere) {
         fixtures::WriteJpeg(elsewhere + "/real.jpg", 64, 48);
         fs::create_symlink(elsewhere + "/real.jpg", dir + "/linked.jpg");
     },
     true,
     "",
     {"linked.jpg"}},
    {"PipeAsCatalogue",
     [](const std::string& dir, const std::string&) { MakeFifo(dir + "/pictures.xml"); },
     false,
     kNotRegular,
     {}},
    {"CatalogueLinkedToADevice",
     [](const std::string& dir, const std::string&) {
         fs::create_symlink("/dev/zero", dir + "/pictures.xml");
     },
     false,
     kNotRegular,
     {}},
    {"CatalogueThatIsAFolder",
     [](const std::string& dir, const std::string&) {
         fs::create_directory(dir + "/pictures.xml");
     },
     false,
     kNotRegular,
     {}},
    // Sparse: 300 MB that take no disk.
    {"OversizeCatalogue",
     [](const std::string& dir, const std::string&) {
         MakeSparse(dir + "/pictures.xml", off_t{300} << 20);
     },
     false,
     "velcat: Failed to load DOM from DIR/pictures.xml. The file is larger than 256 MB, far more "
     "than any catalogue holds.",
     {}},
};

std::string WithDirectory(std::string text, const std::string& dir) {
    for (auto at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at + 1))
        text.replace(at, 3, dir);
    return text;
}

void PrintTo(const RegularFileCase& c, std::ostream* out) {
    *out << c.name;
}

class RegularFiles : public testing::TestWithParam<RegularFileCase> {};

TEST_P(RegularFiles, NothingWaitsAndOnlyRegularFilesAreRead) {
    const RegularFileCase& c = GetParam();
    TempDir root;
    const std::string dir = root.File("photos");
    const std::string elsewhere = root.File("elsewhere");
    fs::create_directory(dir);
    fs::create_directory(elsewhere);
    fixtures::WriteJpeg(dir + "/good.jpg", 64, 48);
    c.plant(dir, elsewhere);
    struct stat planted {};
    ::lstat((dir + "/pictures.xml").c_str(), &planted);

    ChildProcess::Limits limits;
    limits.killAfter = kHangLimit;
    const auto result = ChildProcess::Run({VELCAT_PATH, "update", dir}, limits);
    ASSERT_TRUE(result.exited) << "velcat did not finish: " << result.Describe();
    if (!c.expected.empty()) {
        EXPECT_NE(result.output.find(WithDirectory(c.expected, dir)), std::string::npos)
            << result.output;
    }
    if (!c.updates) {
        EXPECT_EQ(result.exitCode, 1) << result.Describe();
        // The update made the thumbnails as it read the folder, and says that it did.
        EXPECT_NE(result.output.find("The thumbnails were brought up to date, but nothing else "
                                     "was changed: the catalogue file"),
                  std::string::npos)
            << result.output;
        // The odd catalogue file is left as it was: nothing was saved over it.
        struct stat after {};
        ASSERT_EQ(::lstat((dir + "/pictures.xml").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, planted.st_mode);
        EXPECT_EQ(after.st_size, planted.st_size);
        return;
    }
    EXPECT_EQ(result.exitCode, 0) << result.Describe();

    const auto listed = ChildProcess::Run({VELCAT_PATH, "list", dir}, limits);
    ASSERT_TRUE(listed.Succeeded()) << listed.Describe();
    std::vector<std::string> pictures = c.pictures;
    pictures.insert(pictures.begin(), "good.jpg");
    std::string expectedList;
    for (const std::string& picture : pictures)
        expectedList += picture + "\t\n";
    EXPECT_EQ(listed.output, expectedList);
    std::size_t thumbnails = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir + "/THUMB100"))
        ++thumbnails;
    EXPECT_EQ(thumbnails, pictures.size());
}

INSTANTIATE_TEST_SUITE_P(Entries, RegularFiles, testing::ValuesIn(kCases), RowName);

// The scan saw a regular file; by the time its thumbnails are made it is a pipe.
TEST(RegularFiles, PictureSwappedForAPipeAfterTheListingIsNotWaitedOn) {
    TempDir dir;
    const std::string path = dir.File("swapped.jpg");
    fixtures::WriteJpeg(path, 64, 48);
    CPicture picture(path, "", CPicture::Thumbnails::Defer);
    fs::remove(path);
    MakeFifo(path);
    ChildProcess::Limits limits;
    limits.killAfter = kHangLimit;
    const auto result = ChildProcess::RunFunction(
        [&] {
            RecordingPrompt prompt;
            picture.UpdateThumbnails();
            return fixtures::Exists(picture.GetThumbFullPath(CPicture::kThumb100)) ||
                           !prompt.Texts().empty()
                       ? 1
                       : 0;
        },
        limits);
    EXPECT_TRUE(result.Succeeded()) << result.Describe();
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(path, bytes), kNotRegularFile);
}

} // namespace
