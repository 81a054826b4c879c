/*
 * Keeps the main window's layout, and whether catalogue windows open maximised, in one settings
 * group. Load puts back geometry, toolbars and status bar, or sizes the window from FirstRunFrame
 * when no geometry is kept, and ends in FitOnScreen. That method measures the window with its
 * frame and leaves the arithmetic to FitInside. The group is closed again before a method returns,
 * so the caller's own place in the settings is unchanged.
 */
#include "app/BarState.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>

namespace {

constexpr const char* kBarStateGroup = "VelBarState";
// A window frame's borders and title bar, before the window system has told.
constexpr int kAssumedBorder = 4;
constexpr int kAssumedTitleBar = 36;

} // namespace

void BarState::Load(QMainWindow& window, QSettings& settings) {
    settings.beginGroup(kBarStateGroup);
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    if (!geometry.isEmpty()) {
        window.restoreGeometry(geometry);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect frame = FirstRunFrame(screen->availableGeometry());
        // resize() sets the client area while move() places the frame's corner, so the assumed
        // frame is taken off the size only. A free area of 1920 x 1080 gives a frame of 1728 x 972
        // at (96, 54) and a client area of 1720 x 932.
        window.resize(frame.size() - QSize(2 * kAssumedBorder, kAssumedTitleBar + kAssumedBorder));
        window.move(frame.topLeft());
    }
    const QByteArray state = settings.value("ToolBars").toByteArray();
    if (!state.isEmpty())
        window.restoreState(state);
    if (settings.contains("StatusBar"))
        window.statusBar()->setVisible(settings.value("StatusBar").toBool());
    settings.endGroup();
    FitOnScreen(window);
}

void BarState::Save(const QMainWindow& window, QSettings& settings) {
    settings.beginGroup(kBarStateGroup);
    settings.setValue("Geometry", window.saveGeometry());
    settings.setValue("ToolBars", window.saveState());
    // isHidden() tells whether the bar itself was hidden; isVisible() would also be false whenever
    // the main window is not showing.
    settings.setValue("StatusBar", !window.statusBar()->isHidden());
    settings.endGroup();
}

bool BarState::LoadCataloguesMaximised(QSettings& settings) {
    settings.beginGroup(kBarStateGroup);
    const bool maximised = settings.value("CataloguesMaximised", true).toBool();
    settings.endGroup();
    return maximised;
}

void BarState::SaveCataloguesMaximised(QSettings& settings, bool maximised) {
    settings.beginGroup(kBarStateGroup);
    settings.setValue("CataloguesMaximised", maximised);
    settings.endGroup();
}

QRect BarState::FirstRunFrame(const QRect& available) {
    const QSize size = available.size() * 9 / 10;
    return {available.left() + (available.width() - size.width()) / 2,
            available.top() + (available.height() - size.height()) / 2, size.width(),
            size.height()};
}

QRect BarState::FitInside(const QRect& frame, const QRect& available) {
    if (available.isEmpty())
        return frame;
    // Shrinking comes first: once the size fits, the lower bound of each clamp below cannot exceed
    // its upper bound, which std::clamp requires.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    // QRect::right() is left + width - 1, hence the + 1. In an area 0 to 1919, a frame 800 wide at
    // 1500 moves to 1919 - 800 + 1 = 1120.
    fitted.moveLeft(
        std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(
        std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}

void BarState::FitOnScreen(QMainWindow& window) {
    if (window.isMaximized() || window.isFullScreen())
        return;
    const QRect client = window.geometry();
    const QScreen* screen = QGuiApplication::screenAt(client.center());
    // The window's middle can lie on no screen at all, as when a monitor was unplugged since the
    // last run.
    if (!screen)
        screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window.frameGeometry();
    // The frame's parts beside the client area, or a guess before the window system tells.
    const bool frameKnown = window.isVisible() && frame != client;
    const QSize extra = frameKnown ? frame.size() - client.size()
                                   : QSize(2 * kAssumedBorder, kAssumedTitleBar + kAssumedBorder);
    const QPoint clientOffset =
        frameKnown ? client.topLeft() - frame.topLeft() : QPoint(kAssumedBorder, kAssumedTitleBar);
    const QRect fitted = FitInside(QRect(client.topLeft() - clientOffset, client.size() + extra),
                                   screen->availableGeometry());
    if (fitted.size() != client.size() + extra)
        window.resize(fitted.size() - extra);
    // A window never placed is placed by the window system, which keeps it on the screen.
    const bool placed = window.isVisible() || window.testAttribute(Qt::WA_Moved);
    if (placed && fitted.topLeft() + clientOffset != client.topLeft())
        window.move(fitted.topLeft());
}
