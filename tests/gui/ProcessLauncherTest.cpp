#include "app/ProcessLauncher.h"

#include <QTest>

#include <cerrno>

#include <gtest/gtest.h>

// The launcher Vel starts xdg-open with: no shell, and it hears how the program ended without
// waiting for it or polling.
namespace {

TEST(ProcessLauncher, ReportsHowAStartedProgramEnded) {
    const ProcessLauncher launch = DetachedProcessLauncher();
    int status = -1;
    int signal = -1;
    ASSERT_EQ(launch("false", {},
                     [&](int s, int g) {
                         status = s;
                         signal = g;
                     }),
              std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(status, 1, 10000);
    EXPECT_EQ(signal, 0);
}

TEST(ProcessLauncher, SaysWhyAProgramThatIsNotThereCannotStart) {
    const ProcessLauncher launch = DetachedProcessLauncher();
    bool told = false;
    EXPECT_EQ(launch("vel-no-such-program", {}, [&](int, int) { told = true; }), ENOENT);
    EXPECT_FALSE(told);
}

} // namespace
