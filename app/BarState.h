#pragma once

class QMainWindow;
class QRect;
class QSettings;

// The main window's layout between runs: where and how large it was (maximized, too), where its
// toolbars stood and which were shown, and whether the status bar was.
class BarState {
public:
    // Restores the layout, then brings the window onto the screen it opens on. On a first run,
    // with no layout kept, the window takes most of the screen's free area.
    static void Load(QMainWindow& window, QSettings& settings);
    static void Save(const QMainWindow& window, QSettings& settings);
    // Whether catalogue windows open maximised: as the user left the last one, and so on a first
    // run, which shows as many thumbnails as the screen holds.
    static bool LoadCataloguesMaximised(QSettings& settings);
    static void SaveCataloguesMaximised(QSettings& settings, bool maximised);
    // The main window's frame on a first run: nine tenths of the free area, in its middle.
    static QRect FirstRunFrame(const QRect& available);

    // The window's frame moved and shrunk as little as it takes to lie wholly inside the
    // screen's free area: a window saved at one scale factor or on a larger screen (or the
    // default size at scale 2) must not put its status bar below the screen's edge.
    static QRect FitInside(const QRect& frame, const QRect& available);
    // Brings an unmaximized window, its frame included, wholly onto the screen under its
    // middle. Before the window is first shown the window system has not told how large its
    // frame is, and a title bar's worth is kept free.
    static void FitOnScreen(QMainWindow& window);
};
