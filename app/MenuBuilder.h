#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace resources {
struct Popup;
}

class CommandRouter;
class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

// The main window's three menu bars and two toolbars, built once from the resource tables over
// the router's actions, and the recent-file items the File menus share. The window shows one
// menu bar at a time, that of the active window's kind.
class MenuBuilder : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // A menu closed: the status line goes back to "Ready".
        std::function<void()> menuClosed;
        // The Window menu is about to open: fill its window list below its first fixedCount
        // items.
        std::function<void(QMenu& menu, int fixedCount)> windowMenuShown;
    };

    MenuBuilder(QMainWindow& window, CommandRouter& router, Hooks hooks);

    // IDR_MAINFRAME, IDR_VELTYPE or IDR_IMAGETYPE.
    void ShowMenuBar(int resourceId);
    int GetMenuBarId() const { return m_nMenuBarId; }

    QToolBar* GetToolBar() const { return m_pToolBar; }
    QToolBar* GetImageBar() const { return m_pImageBar; }

    // Shows the recent files, most recent first; "Recent File" greyed when there are none.
    void ShowRecentFiles(const std::vector<std::string>& paths);
    QAction* GetRecentFileAction(int index) const;

private:
    std::vector<QMenu*> BuildMenuBar(int resourceId);
    QMenu* BuildSubMenu(const resources::Popup& popup, QMenu& parent);
    void AddRecentFileItems(QMenu* menu);
    QToolBar* BuildToolBar(int resourceId, const QString& objectName, const QString& title);

    QMainWindow& m_window;
    CommandRouter& m_router;
    Hooks m_hooks;
    QAction* m_pRecentFilePlaceholder = nullptr;
    std::vector<QAction*> m_recentFileActions;
    std::map<int, std::vector<QMenu*>> m_menuBars;
    int m_nMenuBarId = 0;
    QToolBar* m_pToolBar = nullptr;
    QToolBar* m_pImageBar = nullptr;
};
