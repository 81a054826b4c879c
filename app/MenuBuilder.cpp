/*
 * Builds menus and toolbars from the resource tables once, in the constructor, and afterwards only
 * swaps or updates them. The items are the router's own actions, so a command's state shows alike
 * wherever it appears. ShowMenuBar changes which prebuilt popups the window's menu bar holds, and
 * ShowRecentFiles updates the shared recent-file actions, which changes each menu containing them.
 */
#include "app/MenuBuilder.h"

#include "app/CommandRouter.h"
#include "app/ResourceTables.h"
#include "views/QtText.h"
#include "views/Resource.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

MenuBuilder::MenuBuilder(QMainWindow& window, CommandRouter& router, Hooks hooks)
    : m_window(window), m_router(router), m_hooks(std::move(hooks)) {
    m_pRecentFilePlaceholder = new QAction(ToQString(resources::MenuText(ID_FILE_MRU_FILE1)), this);
    m_pRecentFilePlaceholder->setEnabled(false);
    // The recent-file actions must be collected before the menu bars are built, because
    // AddRecentFileItems puts them into the menus. The loop relies on the four ids being
    // consecutive.
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id)
        m_recentFileActions.push_back(m_router.GetAction(id));
    for (int id : {IDR_MAINFRAME, IDR_VELTYPE, IDR_IMAGETYPE})
        m_menuBars[id] = BuildMenuBar(id);
    m_pToolBar = BuildToolBar(IDR_MAINFRAME, "MainToolBar", QTr("Standard"));
    // The break goes between the two toolbars so that the image bar starts a row of its own.
    m_window.addToolBarBreak(Qt::TopToolBarArea);
    m_pImageBar = BuildToolBar(IDR_IMAGEBAR, "ImageToolBar", QTr("Image"));
}

std::vector<QMenu*> MenuBuilder::BuildMenuBar(int resourceId) {
    std::vector<QMenu*> popups;
    for (const auto& popup : resources::MenuBar(resourceId)) {
        auto* menu = new QMenu(QTr(popup.title.c_str()), &m_window);
        // A single ID_FILE_MRU_FILE1 entry in the table stands for the whole recent-file block:
        // the placeholder and all four items.
        for (int id : popup.items) {
            if (id == resources::kSeparator)
                menu->addSeparator();
            else if (id == ID_FILE_MRU_FILE1)
                AddRecentFileItems(menu);
            else if (const resources::Popup* sub = resources::SubMenu(id))
                menu->addMenu(BuildSubMenu(*sub, *menu));
            else
                menu->addAction(m_router.GetAction(id));
        }
        // Connected for the top-level popups only; BuildSubMenu makes no such connection.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            if (m_hooks.menuClosed)
                m_hooks.menuClosed();
        });
        // Compares the table's title, not the translated one, so the match holds in every
        // language.
        if (popup.title == "&Window") {
            // Counted now, while the menu holds only its table items. The hook gets this same
            // number at each opening, however many window entries were added since.
            const int fixed = static_cast<int>(menu->actions().size());
            connect(menu, &QMenu::aboutToShow, this, [this, menu, fixed] {
                if (m_hooks.windowMenuShown)
                    m_hooks.windowMenuShown(*menu, fixed);
            });
        }
        popups.push_back(menu);
    }
    return popups;
}

QMenu* MenuBuilder::BuildSubMenu(const resources::Popup& popup, QMenu& parent) {
    auto* menu = new QMenu(QTr(popup.title.c_str()), &parent);
    for (int id : popup.items)
        menu->addAction(m_router.GetAction(id));
    return menu;
}

void MenuBuilder::AddRecentFileItems(QMenu* menu) {
    menu->addAction(m_pRecentFilePlaceholder);
    for (QAction* action : m_recentFileActions)
        menu->addAction(action);
}

QToolBar* MenuBuilder::BuildToolBar(int resourceId, const QString& objectName,
                                    const QString& title) {
    auto* bar = new QToolBar(title, &m_window);
    // QMainWindow's saveState and restoreState identify toolbars by object name, so it must stay
    // unique and unchanged, unlike the translated title.
    bar->setObjectName(objectName);
    bar->setIconSize(QSize(16, 16));
    bar->setFloatable(true);
    bar->setMovable(true);
    for (int id : resources::ToolBar(resourceId)) {
        if (id == resources::kSeparator)
            bar->addSeparator();
        else
            bar->addAction(m_router.GetAction(id));
    }
    m_window.addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void MenuBuilder::ShowMenuBar(int resourceId) {
    if (resourceId == m_nMenuBarId)
        return;
    m_nMenuBarId = resourceId;
    // Clearing takes the popups off the bar without deleting them; the window owns them, so they
    // can be shown again later.
    m_window.menuBar()->clear();
    for (QMenu* menu : m_menuBars.at(resourceId))
        m_window.menuBar()->addMenu(menu);
}

void MenuBuilder::ShowRecentFiles(const std::vector<std::string>& paths) {
    m_pRecentFilePlaceholder->setVisible(paths.empty());
    // Paths beyond the number of actions are ignored and spare actions are hidden: with two paths,
    // items 0 and 1 show and items 2 and 3 do not.
    for (std::size_t k = 0; k < m_recentFileActions.size(); ++k) {
        QAction* action = m_recentFileActions[k];
        action->setVisible(k < paths.size());
        if (k < paths.size())
            action->setText(ToQString(resources::RecentFileMenuText(k, paths[k])));
    }
}

QAction* MenuBuilder::GetRecentFileAction(int index) const {
    // A negative index is rejected before the cast, which would turn it into a huge one.
    if (index < 0 || index >= static_cast<int>(m_recentFileActions.size()))
        return nullptr;
    return m_recentFileActions[static_cast<std::size_t>(index)];
}
