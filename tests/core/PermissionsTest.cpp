// Refused writes as a user meets them. Tests run as root, for whom the system refuses nothing, so
// a read-only file is one without its owner-write bit (Vel's rule, kept even for root), and a
// directory the user may not write is met by running velcat as the unprivileged user 65534.
#include "framework/PathNames.h"
#include "pictures/files/AtomicFile.h"
#include "pictures/thumbnails/ThumbnailPlace.h"
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr unsigned kNobody = 65534;

// Keys are paths relative to dir, so two snapshots of one directory compare by name. A
// subdirectory gets an entry without bytes, so creating or removing one shows up as well.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::string& dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files[fs::relative(entry.path(), dir).string()] = entry.is_regular_file()
                                                              ? fixtures::ReadFile(entry.path())
                                                              : std::vector<std::uint8_t>{};
    return files;
}

// The files that differ between the two snapshots, or that only one of them has.
std::vector<std::string> Changed(const std::map<std::string, std::vector<std::uint8_t>>& before,
                                 const std::map<std::string, std::vector<std::uint8_t>>& after) {
    // The second pass looks for new names alone, so no path is listed twice: {a:1, b:2} against
    // {a:1, b:3, c:4} gives b from the first pass and c from the second.
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before)
        if (!after.count(path) || after.at(path) != bytes)
            changed.push_back(path);
    for (const auto& [path, bytes] : after)
        if (!before.count(path))
            changed.push_back(path);
    return changed;
}

// Gives each test its own directory with a copy of velcat and two pictures. SetUp makes no
// pictures.xml, because the "update" case must start without one; tests that need it call
// MakeCatalogue first.
class Permissions : public testing::Test {
protected:
    void SetUp() override {
        // Everything the other user needs must be reachable by it: the temporary directory and a
        // copy of velcat (the build tree may lie under a private home).
        ::chmod(m_temp.Path().c_str(), 0755);
        m_velcat = m_temp.File("velcat");
        fs::copy_file(VELCAT_PATH, m_velcat);
        ::chmod(m_velcat.c_str(), 0755);
        m_dir = m_temp.File("photos");
        // The directory's mode is 0777 less the umask. The refusals to the other user rest on the
        // umask removing the write bit for others, as 022 does (0755).
        fs::create_directory(m_dir);
        fixtures::WriteJpeg(m_dir + "/beach.jpg", 64, 48);
        fixtures::WriteJpeg(m_dir + "/tower.jpg", 48, 64);
    }

    // Takes the arguments by value because the program's path goes in front: {"delete", image}
    // becomes {m_velcat, "delete", image}. Tests pass a user only for the command that must be
    // refused.
    ChildProcess::Result Velcat(std::vector<std::string> arguments,
                                std::optional<unsigned> user = std::nullopt) {
        arguments.insert(arguments.begin(), m_velcat);
        ChildProcess::Limits limits;
        limits.runAsUid = user;
        limits.workingDirectory = m_temp.Path();
        return ChildProcess::Run(arguments, limits);
    }

    void MakeCatalogue() {
        // No user is given, so the catalogue is made with the test's own rights, before any
        // command is refused.
        const auto made = Velcat({"update", m_dir});
        ASSERT_TRUE(made.Succeeded()) << made.Describe();
    }

    void RequireRoot() {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can start velcat as another user";
    }

    TempDir m_temp;
    std::string m_velcat;
    std::string m_dir;
};

TEST(AtomicFileReadOnly, TargetWithoutOwnerWriteBitIsNotReplacedEvenByRoot) {
    TempDir dir;
    const std::string path = dir.File("kept.txt");
    fixtures::WriteFile(path, std::string("old"));
    fixtures::MakeReadOnly(path);
    // The system would let root write here, so EACCES has to come from a check of the mode bits.
    // The result is an errno value, not an exception.
    EXPECT_EQ(AtomicFile::Write(path, std::string("new")), EACCES);
    EXPECT_EQ(fixtures::ReadText(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(Permissions, ReadOnlyCatalogueFileIsNotReplaced) {
    MakeCatalogue();
    const std::string catalogue = m_dir + "/pictures.xml";
    fixtures::MakeReadOnly(catalogue);
    const auto before = fixtures::ReadFile(catalogue);

    const auto result = Velcat({"describe", m_dir, "beach", "Sand"});
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    EXPECT_NE(result.output.find("Could not save file: " + catalogue + "\n\nFile is read-only."),
              std::string::npos)
        << result.output;
    EXPECT_EQ(fixtures::ReadFile(catalogue), before);
    struct stat info {};
    ::stat(catalogue.c_str(), &info);
    // The mask drops the file type bits that st_mode also carries. A file put in place of the old
    // one with a usual mode such as 0644 would show here even if its bytes were the same.
    EXPECT_EQ(info.st_mode & 0777, 0444u);
}

TEST_F(Permissions, ReadOnlyImageIsNeitherTurnedNorDeletedNorDroppedFromTheCatalogue) {
    MakeCatalogue();
    const std::string image = m_dir + "/tower.jpg";
    fixtures::MakeReadOnly(image);
    // Taken after the catalogue exists, and compared once after both commands. It covers
    // pictures.xml too, so a refused delete that still dropped the picture's entry would be
    // noticed.
    const auto before = Snapshot(m_dir);

    const auto turned = Velcat({"rotate", image, "90"});
    EXPECT_EQ(turned.exitCode, 1) << turned.Describe();
    EXPECT_NE(turned.output.find("Could not rotate file: " + image + "\n\nFile is read-only."),
              std::string::npos)
        << turned.output;
    const auto deleted = Velcat({"delete", image});
    EXPECT_EQ(deleted.exitCode, 1) << deleted.Describe();
    EXPECT_NE(deleted.output.find("Could not move file to the Trash: " + image +
                                  "\n\nFile is read-only."),
              std::string::npos)
        << deleted.output;
    EXPECT_EQ(Changed(before, Snapshot(m_dir)), std::vector<std::string>{});
}

// The user's cache, where thumbnails go from a folder the user may not write, cannot be made
// either: the message names the folder's refusal, not a read-only file.
TEST_F(Permissions, ACacheFolderThatCannotBeMadeIsToldAsAFolderRefusal) {
    RequireRoot();
    const auto updated = Velcat({"update", m_dir}, kNobody);
    EXPECT_EQ(updated.exitCode, 1);
    const std::string cache = TrimDirectory(ThumbnailPlace::CacheRootFor(m_dir));
    EXPECT_NE(updated.output.find("velcat: Could not write thumbnails in: " + cache +
                                  "\n\nYou may not write in this folder.\n"),
              std::string::npos)
        << updated.output;
    EXPECT_EQ(updated.output.find("File is read-only."), std::string::npos) << updated.output;
}

// A THUMB100 that another user (root here) planted as a link to a folder this user may not
// write is refused as such a link, not taken for a read-only catalogue folder.
TEST_F(Permissions, AnotherUsersThumbnailLinkIsRefusedForWhatItIs) {
    RequireRoot();
    ASSERT_EQ(::chown(m_dir.c_str(), kNobody, kNobody), 0);
    const std::string elsewhere = m_temp.File("elsewhere");
    fs::create_directory(elsewhere);
    fs::create_symlink(elsewhere, m_dir + "/THUMB100");

    const auto updated = Velcat({"update", m_dir}, kNobody);
    EXPECT_EQ(updated.exitCode, 1);
    EXPECT_NE(updated.output.find("velcat: Could not write thumbnails in: " + m_dir +
                                  "/THUMB100\n\nIt is a link made by another user to a folder "
                                  "elsewhere.\n"),
              std::string::npos)
        << updated.output;
    EXPECT_EQ(updated.output.find("read-only"), std::string::npos) << updated.output;
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// Each command run by a user who may not write the catalogue directory: it says why in Vel's
// words, fails, and changes nothing.
struct RefusedCase {
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    std::string name;
    bool withCatalogue;
    std::vector<std::string> arguments; // "DIR" stands for the catalogue directory
    std::string expected;               // "DIR" likewise
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const RefusedCase& refused, std::ostream* out) {
    *out << refused.name;
}

// The search goes on behind the inserted text, so a directory whose own path contains "DIR" is not
// expanded again without end. With dir "/t/p", "DIR/a to DIR/b" becomes "/t/p/a to /t/p/b".
std::string WithDirectory(std::string text, const std::string& dir) {
    for (auto at = text.find("DIR"); at != std::string::npos;
         at = text.find("DIR", at + dir.size()))
        text.replace(at, 3, dir);
    return text;
}

class RefusedDirectory : public Permissions, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDirectory, ReportsAndChangesNothing) {
    RequireRoot();
    const RefusedCase& refused = GetParam();
    if (refused.withCatalogue)
        MakeCatalogue();
    const auto before = Snapshot(m_dir);
    std::vector<std::string> arguments;
    for (const std::string& argument : refused.arguments)
        arguments.push_back(WithDirectory(argument, m_dir));

    const auto result = Velcat(arguments, kNobody);
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    EXPECT_NE(result.output.find(WithDirectory(refused.expected, m_dir)), std::string::npos)
        << result.output;
    EXPECT_EQ(Changed(before, Snapshot(m_dir)), std::vector<std::string>{});
}

// The catalogue and pictures keep their owner-write bit here, so the expected reason is the folder
// and not "File is read-only." The rename message nests two failures: the rename itself, then the
// catalogue save that caused it.
INSTANTIATE_TEST_SUITE_P(
    AsAnotherUser, RefusedDirectory,
    testing::Values(
        // The thumbnails go to the user's cache; the catalogue file has nowhere to go.
        RefusedCase{"update",
                    false,
                    {"update", "DIR"},
                    "Could not save file: DIR/pictures.xml\n\nYou may not write in this folder."},
        RefusedCase{"describe",
                    true,
                    {"describe", "DIR", "beach", "Sand"},
                    "Could not save file: DIR/pictures.xml\n\nYou may not write in this folder."},
        RefusedCase{"rename",
                    true,
                    {"rename", "DIR/beach.jpg", "shore"},
                    "Could not rename file 'DIR/beach.jpg' to 'DIR/shore.jpg'\n\nCould not save "
                    "file: DIR/pictures.xml\n\nYou may not write in this folder."},
        RefusedCase{"delete",
                    true,
                    {"delete", "DIR/beach.jpg"},
                    "Could not move file to the Trash: DIR/beach.jpg\n\nYou may not write in "
                    "this folder."},
        RefusedCase{"deletePermanently",
                    true,
                    {"delete", "--permanent", "DIR/beach.jpg"},
                    "Could not delete file: DIR/beach.jpg\n\nYou may not write in this folder."}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

} // namespace
