/*
 * Checks the file helpers, mostly on real files in a temporary directory, by their return values
 * and by the exact text a user would be shown. A RecordingPrompt collects the messages, so one
 * shown too early or once too often fails a test as well. RenameFile works differently from the
 * helpers that report at once: it adds to a Failures list, which ShowFailures shows later. The
 * last test swaps a link while a read is under way.
 */
#include "pictures/files/FileOperations.h"
#include "framework/Failures.h"
#include "support/Fixtures.h"
#include "support/RecordingPrompt.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

TEST(AppendFileErrorText, KnownAndUnknownCodes) {
    // On Linux 13, 2, 22 and 17 are EACCES, ENOENT, EINVAL and EEXIST. The last two rows take the
    // fallback, which prints the number itself: EIO is 5, and a negative code keeps its sign.
    const struct {
        int code;
        const char* text;
    } cases[] = {{13, "File is read-only."},
                 {2, "File not found."},
                 {22, "File name contains invalid characters."},
                 {17, "File exists already."},
                 {ENOSPC, "The disk is full."},
                 {EDQUOT, "The disk is full."},
                 {EROFS, "The file system is read-only."},
                 {ENAMETOOLONG, "The name is too long."},
                 {EPERM, "The file cannot be changed (it is marked immutable)."},
                 {ENOMEM, "There is not enough memory."},
                 {kFolderNotWritable, "You may not write in this folder."},
                 {kFileNotReadable, "You may not read this file."},
                 {EIO, "Unknown Error: 5"},
                 {-1, "Unknown Error: -1"}};
    for (const auto& c : cases) {
        // Starting from "x" shows that the text is appended and that what the message already held
        // is kept.
        std::string message = "x";
        AppendFileErrorText(message, c.code);
        EXPECT_EQ(message, std::string("x") + c.text) << c.code;
    }
}

TEST(MakeDirectory, ExistingNewPlainFileAndMissingParent) {
    TempDir dir;
    RecordingPrompt prompt;
    // A directory that exists already gives the same 1 as one just made, and neither shows a
    // message.
    EXPECT_EQ(MakeDirectory(dir.Path()), 1);
    EXPECT_EQ(MakeDirectory(dir.File("new")), 1);
    EXPECT_TRUE(prompt.GetShown().empty());

    fixtures::WriteFile(dir.File("plain"), std::string("x"));
    EXPECT_EQ(MakeDirectory(dir.File("plain")), -1);
    // Only the last level is made, so a missing parent fails with ENOENT, the "File not found."
    // below.
    EXPECT_EQ(MakeDirectory(dir.File("missing/child")), -1);
    ASSERT_EQ(prompt.Texts().size(), 2u);
    EXPECT_EQ(prompt.Texts()[0], "A non-directory file entity exists at: " + dir.File("plain"));
    EXPECT_EQ(prompt.Texts()[1],
              "Could not make directory: " + dir.File("missing/child") + "\n\nFile not found.");
}

TEST(RenameFile, NeverReplacesAnExistingFileAndReturnsWhy) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteFile(dir.File("a"), std::string("A"));
    fixtures::WriteFile(dir.File("b"), std::string("B"));
    Failures failures;
    EXPECT_FALSE(RenameFile(dir.File("a"), dir.File("b"), failures));
    EXPECT_EQ(fixtures::ReadText(dir.File("a")), "A");
    EXPECT_EQ(fixtures::ReadText(dir.File("b")), "B");
    EXPECT_FALSE(RenameFile(dir.File("missing"), dir.File("c"), failures));
    // Gathered for the caller, in order, and shown by no one yet.
    EXPECT_TRUE(prompt.GetShown().empty());
    ASSERT_EQ(failures.GetCount(), 2u);
    // A Failure holds the text, the path of the source rather than the target, and the errno.
    EXPECT_EQ(failures.GetList()[0], (Failure{"Could not rename file '" + dir.File("a") + "' to '" +
                                                  dir.File("b") + "'\n\nFile exists already.",
                                              dir.File("a"), EEXIST}));
    EXPECT_EQ(failures.GetList()[1], (Failure{"Could not rename file '" + dir.File("missing") +
                                                  "' to '" + dir.File("c") + "'\n\nFile not found.",
                                              dir.File("missing"), ENOENT}));
    ShowFailures(failures);
    EXPECT_EQ(prompt.Texts(), failures.Texts());
    // The same list goes in again: a rename that succeeds adds nothing, so the count stays at 2.
    EXPECT_TRUE(RenameFile(dir.File("a"), dir.File("A"), failures));
    EXPECT_EQ(failures.GetCount(), 2u);
    EXPECT_EQ(fixtures::ReadText(dir.File("A")), "A");
}

TEST(DeleteFileOrReport, ReadOnlyFileIsRefusedEvenForRoot) {
    TempDir dir;
    RecordingPrompt prompt;
    fixtures::WriteFile(dir.File("ro"), std::string("x"));
    // On POSIX, unlink goes by the permissions of the directory and not by the mode of the file,
    // so a plain unlink would not refuse a file for being read-only.
    fixtures::MakeReadOnly(dir.File("ro"));
    EXPECT_FALSE(DeleteFileOrReport(dir.File("ro")));
    EXPECT_TRUE(fixtures::Exists(dir.File("ro")));
    ASSERT_EQ(prompt.Texts().size(), 1u);
    EXPECT_EQ(prompt.Texts()[0],
              "Could not delete file: " + dir.File("ro") + "\n\nFile is read-only.");
    fixtures::WriteFile(dir.File("rw"), std::string("x"));
    EXPECT_TRUE(DeleteFileOrReport(dir.File("rw")));
    EXPECT_FALSE(fixtures::Exists(dir.File("rw")));
}

// What the caller is shown is the file that is then read, however the path changes meanwhile: a
// link switched to another file after the open still gives the first file's status and bytes.
TEST(ReadWholeFileIfWanted, ShowsTheStatusOfTheFileItReads) {
    TempDir dir;
    fixtures::WriteFile(dir.File("a"), std::string("first"));
    fixtures::WriteFile(dir.File("b"), std::string("other, longer"));
    std::filesystem::create_symlink("a", dir.File("link"));
    struct stat a {};
    ASSERT_EQ(::stat(dir.File("a").c_str(), &a), 0);

    std::vector<std::uint8_t> bytes;
    struct stat shown {};
    // The callback runs after the open and before the read. It turns the link to b, whose 13 bytes
    // against the 5 of a would show up if the path were opened a second time.
    EXPECT_EQ(ReadWholeFileIfWanted(dir.File("link"), bytes, 1 << 20,
                                    [&](const struct stat& opened) {
                                        shown = opened;
                                        std::filesystem::remove(dir.File("link"));
                                        std::filesystem::create_symlink("b", dir.File("link"));
                                        return true;
                                    }),
              0);
    EXPECT_EQ(shown.st_ino, a.st_ino);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first");

    // Three stale bytes go in first: a callback that declines gives 0, not an error, and leaves
    // the vector empty.
    bytes.assign(3, 0);
    EXPECT_EQ(ReadWholeFileIfWanted(dir.File("a"), bytes, 1 << 20,
                                    [](const struct stat&) { return false; }),
              0);
    EXPECT_TRUE(bytes.empty());
}

} // namespace
