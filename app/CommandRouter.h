#pragma once

#include "views/CommandSet.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <map>
#include <set>

class QAction;
class QShortcut;
class QWidget;

// Vel's commands as QActions, one per command id, made from the resource tables (menu text,
// status prompt, tooltip, icon) and shared by the menus, the toolbars and the accelerators.
//
// Each command goes to the first of three command sets that carries it out: the active view's
// (a catalogue list and an image window mean different things by Delete and Properties), the
// main window's, the application's. Its action shows that set's state and follows the set's
// signal, so it is enabled or checked the moment the event that changes it happens. A command
// that no set carries out shows disabled.
class CommandRouter : public QObject {
    Q_OBJECT
public:
    // Makes the actions and the accelerator keys, all of them in window, so every key works
    // wherever the focus is in it.
    explicit CommandRouter(QWidget& window);

    void SetFrameCommands(CommandSet* commands);
    void SetAppCommands(CommandSet* commands);
    // The active window changed: its view's commands (nullptr for none) come first now, and
    // every set asks its rules again. Keys of the image windows' own table work only in them.
    void SetActiveView(CommandSet* viewCommands, bool imageWindow);
    // Every set asks its rules again (a document's state changed).
    void RefreshAll();

    // The action of a command, or nullptr when no menu, toolbar or key names it.
    QAction* GetAction(int id) const;
    // How the command shows now.
    CommandSet::State GetState(int id) const;
    // Carries the command out through the route; false when it is disabled or nobody has it.
    bool Execute(int id);

private:
    enum RouteStep { View, Frame, App };

    QAction* MakeAction(int id);
    void MakeAccelerators();
    void Follow(RouteStep step, CommandSet* commands);
    CommandSet* OwnerOf(int id) const;
    void Show(int id);
    void ShowAll();

    QWidget& m_window;
    std::array<QPointer<CommandSet>, 3> m_route;
    std::array<QMetaObject::Connection, 3> m_followed;
    std::map<int, QAction*> m_actions;
    // The commands whose action shows a detail in its text now.
    std::set<int> m_detailed;
    std::vector<QShortcut*> m_imageWindowKeys;
};
