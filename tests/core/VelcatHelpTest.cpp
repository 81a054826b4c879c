/*
 * Starts velcat as a child process and checks what it prints when asked for help or its version. A
 * table of command lines drives the main test, which builds a small album, records the names and
 * bytes on disk, runs the command and compares. The general help is checked against the same
 * table. The last test goes the other way: after "--", the word "--help" must reach demo, list and
 * rename as a plain name.
 */
#include "VelcatProcess.h"
#include "support/Fixtures.h"
#include "support/TempDir.h"
#include "support/TestRows.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

// Every entry under the directory, folders too, so a folder or an empty lock file made by a
// command counts as a change.
std::set<std::string> EntriesUnder(const std::string& dir) {
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        entries.insert(std::filesystem::relative(entry.path(), dir).string());
    return entries;
}

struct HelpRow {
    const char* name;
    // "DIR" and "PICTURE" stand for a catalogue directory and a picture in it.
    std::vector<std::string> arguments;
    const char* command; // the command whose usage is printed
};

// The flag comes last in each row, after arguments that would otherwise start real work, such as
// delete --permanent PICTURE. The general help test walks these rows too, so a command added here
// must also be listed there.
const HelpRow kHelpRows[] = {
    {"update_help", {"update", "--help"}, "update"},
    {"update_recursive_h", {"update", "-r", "DIR", "-h"}, "update"},
    {"list_help", {"list", "--help"}, "list"},
    {"list_json_h", {"list", "--json", "DIR", "-h"}, "list"},
    {"describe_help", {"describe", "DIR", "beach", "--help"}, "describe"},
    {"props_h", {"props", "DIR", "--name", "Summer", "-h"}, "props"},
    {"rename_help", {"rename", "PICTURE", "shore", "--help"}, "rename"},
    {"delete_help", {"delete", "--help"}, "delete"},
    {"delete_permanent_h", {"delete", "--permanent", "PICTURE", "-h"}, "delete"},
    {"restore_help", {"restore", "PICTURE", "--help"}, "restore"},
    {"rotate_help", {"rotate", "PICTURE", "90", "--help"}, "rotate"},
    {"flip_h", {"flip", "PICTURE", "x", "-h"}, "flip"},
    {"publish_help", {"publish", "--help"}, "publish"},
    {"publish_dir_h", {"publish", "DIR", "-h"}, "publish"},
    {"embed_help", {"embed", "DIR", "--help"}, "embed"},
    {"search_h", {"search", "DIR", "beach", "-h"}, "search"},
    {"demo_help", {"demo", "--help"}, "demo"},
    {"demo_new_dir_h", {"demo", "DIR/new", "-h"}, "demo"},
};

class VelcatCommandHelp : public testing::TestWithParam<HelpRow> {};

// A command asked for its help prints its usage and exits 0, whatever else stands on the line,
// and touches nothing: neither the folder it was run in nor the catalogue it names.
TEST_P(VelcatCommandHelp, PrintsItsUsageAndTouchesNothing) {
    TempDir scratch;
    const std::string dir = scratch.File("album");
    ::mkdir(dir.c_str(), 0777);
    fixtures::WriteJpeg(dir + "/beach.jpg", 64, 48);
    fixtures::WriteSimpleGif(dir + "/anim.gif", 40, 30);
    // Apart from the album but inside scratch, so that anything dropped into the working directory
    // shows up in the comparison.
    const std::string cwd = scratch.File("cwd");
    ::mkdir(cwd.c_str(), 0777);
    // Names alone would miss a file rewritten in place, and contents alone a new empty folder, so
    // both are kept.
    const auto before = EntriesUnder(scratch.Path());
    const auto bytesBefore = fixtures::FilesUnder(scratch.Path());

    std::vector<std::string> arguments;
    for (std::string argument : GetParam().arguments) {
        // A prefix match, so that "DIR/new" becomes the album's path plus "/new"; PICTURE has to
        // be the whole argument.
        if (argument.starts_with("DIR"))
            argument.replace(0, 3, dir);
        else if (argument == "PICTURE")
            argument = dir + "/beach.jpg";
        arguments.push_back(argument);
    }
    ChildProcess::Limits limits;
    limits.workingDirectory = cwd;
    const ChildProcess::Result result = RunVelcat(arguments, limits);

    EXPECT_TRUE(result.Succeeded()) << result.Describe();
    // The space after the name stops a longer command name from passing for this one.
    EXPECT_TRUE(result.output.starts_with(std::string("Usage: velcat ") + GetParam().command + " "))
        << result.output;
    EXPECT_NE(result.output.find("e.g. velcat " + std::string(GetParam().command)),
              std::string::npos)
        << result.output;
    EXPECT_EQ(EntriesUnder(scratch.Path()), before);
    EXPECT_EQ(fixtures::FilesUnder(scratch.Path()), bytesBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, VelcatCommandHelp, testing::ValuesIn(kHelpRows), RowName);

TEST(VelcatHelp, VersionNamesTheBuildsVersion) {
    const ChildProcess::Result result = RunVelcat({"--version"});
    EXPECT_TRUE(result.Succeeded()) << result.Describe();
    // The macro has to be a string literal, since it is joined to its neighbours at compile time.
    EXPECT_EQ(result.output, "velcat " VEL_VERSION_EXPECTED "\n");
}

TEST(VelcatHelp, EveryCommandIsNamedInTheGeneralHelp) {
    const ChildProcess::Result result = RunVelcat({"--help"});
    ASSERT_TRUE(result.Succeeded()) << result.Describe();
    // The line break and two spaces tie the match to the start of a line, so a command mentioned
    // in running text does not count.
    for (const HelpRow& row : kHelpRows)
        EXPECT_NE(result.output.find(std::string("\n  ") + row.command + " "), std::string::npos)
            << row.command;
    EXPECT_NE(result.output.find("--version"), std::string::npos);
}

// After "--" a file or folder named "--help" is an argument like any other.
TEST(VelcatHelp, AFolderNamedHelpIsReachedAfterTheEndOfOptions) {
    TempDir scratch;
    ChildProcess::Limits limits;
    limits.workingDirectory = scratch.Path();
    // The later commands work in the folder this one makes, hence the ASSERT.
    const ChildProcess::Result demo = RunVelcat({"demo", "--", "--help"}, limits);
    ASSERT_TRUE(demo.Succeeded()) << demo.Describe();
    EXPECT_TRUE(fixtures::Exists(scratch.File("--help/pictures.xml")));

    const ChildProcess::Result list = RunVelcat({"list", "--", "--help"}, limits);
    EXPECT_TRUE(list.Succeeded()) << list.Describe();
    EXPECT_NE(list.output.find("harbour.jpg\tThe harbour at dawn\n"), std::string::npos)
        << list.output;

    // The new name carries no extension, yet the file ends up as --help.jpg: the rename keeps the
    // old one.
    const ChildProcess::Result rename =
        RunVelcat({"rename", "--", "--help/pier.jpg", "--help"}, limits);
    EXPECT_TRUE(rename.Succeeded()) << rename.Describe();
    EXPECT_TRUE(fixtures::Exists(scratch.File("--help/--help.jpg")));
}

} // namespace
