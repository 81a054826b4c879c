// What velcat says when the system refuses a write, met for real: a full disk and a read-only
// file system (small tmpfs mounts, as root), an immutable file, a name too long for thumbnails.
// Every refused command changes nothing and leaves no temporary file.
#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The condition that makes a write fail. MakeCatalogue turns each value into a real state of the
// file system.
enum class Place { FullDisk, ReadOnlyFileSystem, ImmutableFiles, LongName };

struct MessageCase {
    const char* name;
    Place place;
    std::vector<std::string> arguments; // DIR stands for the catalogue directory
    std::string expected;               // a message velcat prints, DIR as above
};

// With ".jpg" the name has 251 bytes, within the 255 that Linux file systems commonly allow. With
// "_THUMB100.jpg" it has 260, so the picture can exist but its thumbnail cannot. Defined ahead of
// kCases, which uses it during initialization.
const std::string kLongBase(247, 'l');

// The search goes on behind the inserted path, so a directory whose own name contains DIR is not
// replaced again without end.
std::string WithDirectory(std::string text, const std::string& dir) {
    for (auto at = text.find("DIR"); at != std::string::npos;
         at = text.find("DIR", at + dir.size()))
        text.replace(at, 3, dir);
    return text;
}

// Maps relative paths to contents. Directories are entered with empty contents, so a folder that
// appears or vanishes shows up too. The file that fills the disk is left out, and times are not
// compared.
std::map<std::string, std::vector<std::uint8_t>> Snapshot(const std::string& dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        if (name != "filler")
            files[name] = entry.is_regular_file() ? fixtures::ReadFile(entry.path())
                                                  : std::vector<std::uint8_t>{};
    }
    return files;
}

bool SetImmutable(const std::string& path, bool immutable) {
    // Read-only on purpose: an immutable file cannot be opened for writing, and this function also
    // has to clear the flag again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Changes one bit of the flags just read, so the file's other attributes survive. If reading
    // them failed, nothing is written back.
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

class FileErrorMessages : public testing::TestWithParam<MessageCase> {
protected:
    // Runs before the members are destroyed. Immutable files cannot be unlinked and a mount point
    // cannot be removed, so both states have to end before the temporary directory can go.
    // MNT_DETACH unmounts even while something still has the file system in use.
    void TearDown() override {
        for (const std::string& path : m_immutable)
            SetImmutable(path, false);
        if (m_mounted)
            ::umount2(m_dir.c_str(), MNT_DETACH);
    }

    ChildProcess::Result Velcat(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {VELCAT_PATH};
        for (const std::string& argument : arguments)
            argv.push_back(WithDirectory(argument, m_dir));
        return ChildProcess::Run(argv);
    }

    // A catalogue of one picture, brought up to date, on a small file system of its own when
    // the case needs one; `unthumbnailed` more pictures come after its update.
    void MakeCatalogue(Place place, int unthumbnailed = 0) {
        m_dir = m_root.File("photos");
        fs::create_directory(m_dir);
        if (place == Place::FullDisk || place == Place::ReadOnlyFileSystem) {
            if (::mount("tmpfs", m_dir.c_str(), "tmpfs", 0, "size=256k") != 0)
                GTEST_SKIP() << "cannot mount a tmpfs (needs root): " << std::strerror(errno);
            // Set as soon as the mount succeeds, so that TearDown unmounts it even if a later step
            // fails.
            m_mounted = true;
        }
        fixtures::WriteJpeg(m_dir + "/beach.jpg", 64, 48);
        if (place == Place::LongName)
            fixtures::WriteJpeg(m_dir + "/" + kLongBase + ".jpg", 64, 48);
        // With the long name the update already reports a failure here, since that picture gets no
        // thumbnails.
        ASSERT_EQ(Velcat({"update", "DIR"}).exitCode, place == Place::LongName ? 1 : 0);
        // Gives the catalogue a text that differs from the "Shore" of the cases, so a save that
        // went through would show in the snapshot.
        ASSERT_TRUE(Velcat({"describe", "DIR", "beach", "Sand"}).Succeeded());
        fixtures::WriteNumberedJpegs(m_dir, unthumbnailed, 32, 24);
        if (m_mounted) {
            // Stale thumbnails, so that an update has to write them again.
            fixtures::SetMTime(m_dir + "/THUMB100/beach_THUMB100.jpg", 1'000'000);
            fixtures::SetMTime(m_dir + "/THUMB400/beach_THUMB400.jpg", 1'000'000);
            fixtures::SetMTime(m_dir + "/beach.jpg", 1'000'000);
        }
        // The restriction comes last, because the pictures, the catalogue and the file times above
        // could not be written under it.
        switch (place) {
        case Place::FullDisk:
            Fill();
            break;
        case Place::ReadOnlyFileSystem:
            // Remounting the same tmpfs keeps the files made so far and changes just its access,
            // so a single unmount in TearDown is still enough.
            ASSERT_EQ(::mount("tmpfs", m_dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"),
                      0)
                << std::strerror(errno);
            break;
        case Place::ImmutableFiles:
            for (const char* name : {"beach.jpg", "pictures.xml"}) {
                if (!SetImmutable(m_dir + "/" + name, true))
                    GTEST_SKIP() << "cannot mark a file immutable here (needs root and a file "
                                    "system that keeps the attribute)";
                // Recorded one by one after each success, so the first file is cleared even when
                // marking the second fails.
                m_immutable.push_back(m_dir + "/" + name);
            }
            break;
        case Place::LongName:
            break;
        }
    }

    // Writes until the file system has no block left.
    void Fill() {
        const int fd = ::open((m_dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'f');
        // A full disk makes write return -1, which ends the loop. The file stays in place to keep
        // the space taken.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

    TempDir m_root;
    std::string m_dir;
    bool m_mounted = false;
    std::vector<std::string> m_immutable;
};

TEST_P(FileErrorMessages, SayWhyInWordsAndChangeNothing) {
    const MessageCase& c = GetParam();
    MakeCatalogue(c.place);
    // A skip or a failed assertion inside MakeCatalogue leaves that function alone, so the test
    // has to stop itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto before = Snapshot(m_dir);
    const auto result = Velcat(c.arguments);
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    // The closing newline is part of the search, so a message that goes on with further words on
    // the same line does not match.
    EXPECT_NE(result.output.find("velcat: " + WithDirectory(c.expected, m_dir) + "\n"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("Unknown Error"), std::string::npos) << result.output;
    EXPECT_EQ(Snapshot(m_dir), before);
    // The snapshots would agree on a temporary file left by an earlier command of the setup; this
    // finds that as well. Searching backwards from position 0 tests whether the name starts with
    // the prefix.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        EXPECT_NE(entry.path().filename().string().rfind(".vel-", 0), 0u) << entry.path();
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every picture's thumbnails fail alike on a full disk: one message for each thumbnail folder,
// none for each picture.
TEST_F(FileErrorMessages, ThumbnailsThatCannotBeWrittenAreToldOncePerFolder) {
    // The five added pictures have no thumbnails yet, so together with the first there are several
    // that fail for the same reason.
    MakeCatalogue(Place::FullDisk, 5);
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto before = Snapshot(m_dir);
    // Three jobs let several workers meet the full disk at about the same time, and still each
    // folder may be reported just once.
    const auto result = Velcat({"--jobs", "3", "update", "DIR"});
    EXPECT_EQ(result.exitCode, 1) << result.Describe();
    for (const char* folder : {"THUMB100", "THUMB400"})
        EXPECT_EQ(Count(result.output, "velcat: Could not write thumbnails in: " + m_dir + "/" +
                                           folder + "\n\nThe disk is full.\n"),
                  1u)
            << result.output;
    EXPECT_EQ(Count(result.output, "Could not make thumbnails"), 0u) << result.output;
    EXPECT_EQ(Snapshot(m_dir), before);
}

// The blank line in a message separates what failed from why. A failed rename carries the whole
// message of the failed save as its reason, so it has three parts.
const MessageCase kCases[] = {
    {"SaveOnAFullDisk",
     Place::FullDisk,
     {"describe", "DIR", "beach", "Shore"},
     "Could not save file: DIR/pictures.xml\n\nThe disk is full."},
    {"TurnOnAFullDisk",
     Place::FullDisk,
     {"rotate", "DIR/beach.jpg", "90"},
     "Could not rotate file: DIR/beach.jpg\n\nThe disk is full."},
    // The words are saved under the new name before the file moves: a disk too full for that
    // leaves the picture as it was.
    {"RenameOnAFullDisk",
     Place::FullDisk,
     {"rename", "DIR/beach.jpg", "shore"},
     "Could not rename file 'DIR/beach.jpg' to 'DIR/shore.jpg'\n\nCould not save file: "
     "DIR/pictures.xml\n\nThe disk is full."},
    {"ThumbnailsOnAFullDisk",
     Place::FullDisk,
     {"update", "DIR"},
     "Could not write thumbnails in: DIR/THUMB100\n\nThe disk is full."},
    {"SaveOnAReadOnlyFileSystem",
     Place::ReadOnlyFileSystem,
     {"describe", "DIR", "beach", "Shore"},
     "Could not save file: DIR/pictures.xml\n\nThe file system is read-only."},
    {"FlipOnAReadOnlyFileSystem",
     Place::ReadOnlyFileSystem,
     {"flip", "DIR/beach.jpg", "x"},
     "Could not flip file: DIR/beach.jpg\n\nThe file system is read-only."},
    // The thumbnails go to the user's cache; the catalogue file has nowhere to go.
    {"UpdateOnAReadOnlyFileSystem",
     Place::ReadOnlyFileSystem,
     {"update", "DIR"},
     "Could not save file: DIR/pictures.xml\n\nThe file system is read-only."},
    {"DeleteOnAReadOnlyFileSystem",
     Place::ReadOnlyFileSystem,
     {"delete", "DIR/beach.jpg"},
     "Could not move file to the Trash: DIR/beach.jpg\n\nThe file system is read-only."},
    {"PermanentDeleteOnAReadOnlyFileSystem",
     Place::ReadOnlyFileSystem,
     {"delete", "--permanent", "DIR/beach.jpg"},
     "Could not delete file: DIR/beach.jpg\n\nThe file system is read-only."},
    {"TurnAnImmutableFile",
     Place::ImmutableFiles,
     {"rotate", "DIR/beach.jpg", "180"},
     "Could not rotate file: DIR/beach.jpg\n\nThe file cannot be changed (it is marked "
     "immutable)."},
    {"SaveOverAnImmutableCatalogue",
     Place::ImmutableFiles,
     {"describe", "DIR", "beach", "Shore"},
     "Could not save file: DIR/pictures.xml\n\nThe file cannot be changed (it is marked "
     "immutable)."},
    {"DeleteAnImmutableFile",
     Place::ImmutableFiles,
     {"delete", "DIR/beach.jpg"},
     "Could not move file to the Trash: DIR/beach.jpg\n\nThe file cannot be changed (it is "
     "marked immutable)."},
    {"PermanentDeleteAnImmutableFile",
     Place::ImmutableFiles,
     {"delete", "--permanent", "DIR/beach.jpg"},
     "Could not delete file: DIR/beach.jpg\n\nThe file cannot be changed (it is marked "
     "immutable)."},
    {"ThumbnailNameTooLong",
     Place::LongName,
     {"update", "DIR"},
     "Could not make thumbnails of file: DIR/" + kLongBase + ".jpg\n\nThe name is too long."},
};

void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(ByErrno, FileErrorMessages, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MessageCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // and each must be unique, which is why the rows are named without
                             // spaces.
                             return info.param.name;
                         });

} // namespace
