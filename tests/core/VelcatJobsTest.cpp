/*
 * Starts the built velcat through the shell with --jobs in right and wrong places and compares
 * exit statuses. It then writes the same catalogue with one job and with eight, and the two files
 * must be equal.
 */
#include "support/Fixtures.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// The arguments go to the shell as they are, so callers quote their own paths. A run that did not
// exit by itself, such as one ended by a signal, gives -1.
int RunVelcat(const std::string& arguments, const TempDir& scratch) {
    const std::string command =
        std::string("'") + VELCAT_PATH + "' " + arguments + " 2>'" + scratch.File("err") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// --jobs is velcat's own option: it stands before the command, where "--" ends velcat's options;
// after the command's name it is an argument of the command.
TEST(VelcatJobs, JobsOptionStandsBeforeTheCommandAndIsChecked) {
    TempDir scratch;
    fixtures::WriteNumberedJpegs(scratch.Path(), 6, 48, 32);
    const std::string dir = "'" + scratch.Path() + "'";
    const struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"--jobs 3 update " + dir, 0},
        {"--jobs=1 -- update " + dir, 0},
        {"update " + dir + " --jobs=1", 2},
        {"update " + dir + " --jobs", 2},
        {"--jobs 0 update " + dir, 2},
        {"--jobs x update " + dir, 2},
        {"--jobs", 2},
        {"--frobnicate update " + dir, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunVelcat(c.arguments, scratch), c.status) << c.arguments;

    // The runs above left a catalogue behind. Without removing it, a run could take its order from
    // the old file.
    std::filesystem::remove(scratch.File("pictures.xml"));
    ASSERT_EQ(RunVelcat("--jobs 1 update " + dir, scratch), 0);
    const std::string serial = fixtures::ReadText(scratch.File("pictures.xml"));
    std::filesystem::remove(scratch.File("pictures.xml"));
    ASSERT_EQ(RunVelcat("--jobs 8 update " + dir, scratch), 0);
    EXPECT_EQ(fixtures::ReadText(scratch.File("pictures.xml")), serial);
    // Two catalogues without pictures would be equal too.
    EXPECT_NE(serial.find("p5"), std::string::npos);
}

} // namespace
