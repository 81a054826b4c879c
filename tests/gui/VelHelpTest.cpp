/*
 * Checks the answers vel gives on the terminal and the way its command line is read. The
 * table-driven tests run the real program in a child process without a display and compare its
 * whole output; the others call CommandLineInfo directly in the test process.
 */
#include "app/CommandLineInfo.h"
#include "support/ChildProcess.h"
#include "support/TestRows.h"

#include <gtest/gtest.h>

namespace {

// vel started where no window could open: no display, and the X11 platform, which ends the
// program at once if it tries to open one.
ChildProcess::Result RunVelWithoutDisplay(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {
        "/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", VEL_PATH};
    // Added after the program's path, so that env hands them on to vel and does not take them as
    // its own options.
    command.insert(command.end(), arguments.begin(), arguments.end());
    return ChildProcess::Run(command);
}

struct AnswerRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string output;
};

const AnswerRow kAnswerRows[] = {
    {"help", {"--help"}, CommandLineInfo::Usage()},
    {"h", {"-h"}, CommandLineInfo::Usage()},
    {"help_after_a_path", {"/photos/pictures.xml", "--help"}, CommandLineInfo::Usage()},
    {"version", {"--version"}, "vel " VEL_VERSION_EXPECTED "\n"},
};

class VelAnswersOnTheTerminal : public testing::TestWithParam<AnswerRow> {};

TEST_P(VelAnswersOnTheTerminal, WithoutAWindow) {
    const ChildProcess::Result result = RunVelWithoutDisplay(GetParam().arguments);
    EXPECT_TRUE(result.Succeeded()) << result.Describe();
    // The result holds standard output and standard error together, so a stray warning on either
    // would fail the comparison.
    EXPECT_EQ(result.output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Rows, VelAnswersOnTheTerminal, testing::ValuesIn(kAnswerRows), RowName);

TEST(VelHelp, NamesEverySwitch) {
    const std::string usage = CommandLineInfo::Usage();
    // The trailing spaces matter: "-p " is not satisfied by "-pt", nor "--  " by "--help".
    for (const char* option : {"-p ", "-pt ", "-Unregister", "-Unregserver", "-dde", "-Embedding",
                               "-Automation", "-h, --help", "--version", "--  "})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(VelHelp, AfterTheEndOfSwitchesEveryArgumentIsAPath) {
    const CommandLineInfo help = CommandLineInfo::Parse({"--", "--help"});
    EXPECT_FALSE(help.m_bShowHelp);
    EXPECT_EQ(help.m_nShellCommand, CommandLineInfo::ShellCommand::FileOpen);
    EXPECT_EQ(help.m_strFileName, "--help");
    const CommandLineInfo print = CommandLineInfo::Parse({"--", "-p", "a.xml"});
    EXPECT_EQ(print.m_nShellCommand, CommandLineInfo::ShellCommand::FileOpen);
    // Of the two arguments after the end of switches, the first becomes the file name, although it
    // looks like the print switch.
    EXPECT_EQ(print.m_strFileName, "-p");
}

} // namespace
