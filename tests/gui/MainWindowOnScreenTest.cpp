/*
 * Checks the placing of the main window on two levels: the rectangle sums of BarState with fixed
 * numbers, and a shell restarted on the test's own screen. The latter takes its sizes from the
 * screen's free area, so it holds for any screen size.
 */
#include "ShellFixture.h"

#include "app/BarState.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "support/TestRows.h"

// The main window comes back on its screen, whole: saved at scale factor 1 and restored at 2 (or
// on a larger screen), it had its status bar below the screen's edge.
namespace {

struct FitCase {
    const char* name;
    QRect frame;
    QRect expected;
};

class FitInside : public testing::TestWithParam<FitCase> {};

// The free area spans 0 to 1366 across and 30 to 768 down. PastTheRightAndBottom thus moves to
// 1366 - 800 = 566 and 768 - 600 = 168 and keeps its size; TallerOnly shrinks to 738 and moves up
// to 30, its x and width untouched.
TEST_P(FitInside, MovesAndShrinksTheFrameOnlyAsFarAsItMust) {
    const QRect available(0, 30, 1366, 738);
    EXPECT_EQ(BarState::FitInside(GetParam().frame, available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FitInside,
    testing::Values(FitCase{"AlreadyInside", {100, 100, 800, 600}, {100, 100, 800, 600}},
                    FitCase{"LargerThanTheScreen", {0, 0, 2000, 1440}, {0, 30, 1366, 738}},
                    FitCase{"PastTheRightAndBottom", {900, 500, 800, 600}, {566, 168, 800, 600}},
                    FitCase{"AboveAndLeftOfTheScreen", {-50, 0, 800, 600}, {0, 30, 800, 600}},
                    FitCase{"TallerOnly", {200, 40, 600, 900}, {200, 30, 600, 738}}),
    RowName);

class MainWindowOnScreen : public StartedShell {};

TEST_F(MainWindowOnScreen, ASavedWindowLargerThanTheScreenComesBackInsideIt) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    shell.Frame().setGeometry(QRect(available.topLeft() + QPoint(200, 150), available.size() * 2));
    ASSERT_TRUE(shell.Restart());
    // Includes the title bar and borders, which geometry() leaves out.
    const QRect frame = shell.Frame().frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                           << frame.width() << "x" << frame.height();
    // The title bar the window system adds is kept free as well.
    EXPECT_LT(shell.Frame().height(), available.height());
}

TEST_F(MainWindowOnScreen, AWindowThatFitsKeepsItsPlaceAndSize) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Half the free area at a small offset, so nothing has to be moved or shrunk.
    const QRect geometry(available.topLeft() + QPoint(40, 60), available.size() / 2);
    shell.Frame().setGeometry(geometry);
    ASSERT_TRUE(shell.Restart());
    EXPECT_EQ(shell.Frame().geometry(), geometry);
}

TEST_F(MainWindowOnScreen,
       AFirstRunTakesMostOfTheScreenAndMaximisesTheCatalogueUntilLeftOtherwise) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // width() and height() leave out the window's frame, so the bounds are looser than nine
    // tenths.
    EXPECT_GE(shell.Frame().width(), available.width() * 8 / 10);
    EXPECT_GE(shell.Frame().height(), available.height() * 7 / 10);
    EXPECT_TRUE(available.contains(shell.Frame().frameGeometry()));
    CatalogueOnDisk catalogue;
    ASSERT_NE(shell.Open(catalogue.FilePath()), nullptr);
    EXPECT_TRUE(shell.Active()->isMaximized());
    // The state left here, and not the first run's maximising, must decide after the restart.
    shell.Active()->showNormal();
    ASSERT_TRUE(shell.Restart());
    ASSERT_NE(shell.Open(catalogue.FilePath()), nullptr);
    EXPECT_FALSE(shell.Active()->isMaximized()) << "as the user left it";
}

// 1600 and 970 give 1440 and 873. The rest is halved: 160 / 2 = 80 across, and 97 / 2 = 48 rounded
// down, plus the area's top at 30, makes 78.
TEST(FirstRunFrame, IsNineTenthsOfTheFreeAreaInItsMiddle) {
    EXPECT_EQ(BarState::FirstRunFrame(QRect(0, 30, 1600, 970)), QRect(80, 78, 1440, 873));
}

} // namespace
