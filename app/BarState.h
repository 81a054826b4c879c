#pragma once

class QMainWindow;
class QSettings;

// The main window's layout between runs: where and how large it was (maximized, too), where its
// toolbars stood and which were shown, and whether the status bar was.
class BarState {
public:
    static void Load(QMainWindow& window, QSettings& settings);
    static void Save(const QMainWindow& window, QSettings& settings);
};
