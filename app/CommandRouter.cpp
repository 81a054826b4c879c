#include "app/CommandRouter.h"

#include "app/ResourceTables.h"
#include "views/QtText.h"
#include "views/Resource.h"
#include "views/TextFieldKeys.h"

#include <QAction>
#include <QActionGroup>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {

bool ShowsCheckMark(int id) {
    const resources::Command* command = resources::FindCommand(id);
    return command && command->checkable;
}

// Every command a menu, a toolbar or a key names, and the recent files.
std::vector<int> NamedCommands() {
    std::vector<int> ids;
    for (int resourceId : {IDR_MAINFRAME, IDR_VELTYPE, IDR_IMAGETYPE}) {
        for (const auto& popup : resources::MenuBar(resourceId)) {
            for (int id : popup.items) {
                const resources::Popup* sub = resources::SubMenu(id);
                if (sub)
                    ids.insert(ids.end(), sub->items.begin(), sub->items.end());
                else
                    ids.push_back(id);
            }
        }
        for (const auto& accelerator : resources::Accelerators(resourceId))
            ids.push_back(accelerator.commandId);
    }
    for (int resourceId : {IDR_MAINFRAME, IDR_IMAGEBAR}) {
        const auto& buttons = resources::ToolBar(resourceId);
        ids.insert(ids.end(), buttons.begin(), buttons.end());
    }
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id)
        ids.push_back(id);
    std::erase(ids, resources::kSeparator);
    return ids;
}

// The action's text: the menu text (or, for a command no menu shows, its tooltip), with the
// detail its state names: "&Undo Rename\tCtrl+Z".
std::string MenuTextWith(int id, const std::string& detail) {
    if (!detail.empty())
        return resources::MenuTextWithDetail(id, detail);
    const std::string menuText = resources::MenuText(id);
    return menuText.empty() ? resources::ToolTip(id) : menuText;
}

} // namespace

CommandRouter::CommandRouter(QWidget& window) : m_window(window) {
    for (int id : NamedCommands()) {
        if (!m_actions.contains(id))
            m_actions[id] = MakeAction(id);
    }
    // The choices of one: the list modes; the orders of View > Sort by, of which none is checked
    // while a report heading sorts by its column; the thumbnail sizes and the slideshow
    // intervals, of which a size from the slider or an interval set in the settings file between
    // them checks none.
    std::map<resources::Group, QActionGroup*> groups;
    for (const resources::Command& command : resources::Commands()) {
        if (command.group == resources::Group::None || !m_actions.contains(command.id))
            continue;
        QActionGroup*& group = groups[command.group];
        if (!group) {
            group = new QActionGroup(this);
            group->setExclusionPolicy(command.group == resources::Group::ListMode
                                          ? QActionGroup::ExclusionPolicy::Exclusive
                                          : QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        group->addAction(m_actions.at(command.id));
    }
    MakeAccelerators();
    new TextFieldKeys(m_window, this);
    ShowAll();
}

QAction* CommandRouter::MakeAction(int id) {
    auto* action = new QAction(&m_window);
    action->setText(ToQString(MenuTextWith(id, {})));
    action->setStatusTip(ToQString(resources::StatusPrompt(id)));
    action->setToolTip(ToQString(resources::ToolTip(id)));
    if (const std::string icon = resources::IconPath(id); !icon.empty())
        action->setIcon(QIcon(ToQString(icon)));
    action->setCheckable(ShowsCheckMark(id));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    return action;
}

void CommandRouter::MakeAccelerators() {
    // Keys stay shortcuts of their own rather than of the actions: a key of a disabled command
    // is still taken, so Ctrl+C in the list copies nothing, as the greyed Copy says.
    const auto makeKey = [this](const resources::Accelerator& accelerator) {
        auto* key = new QShortcut(QKeySequence(ToQString(accelerator.key)), &m_window);
        key->setContext(Qt::WindowShortcut);
        const int id = accelerator.commandId;
        connect(key, &QShortcut::activated, this, [this, id] { Execute(id); });
        return key;
    };
    for (const auto& accelerator : resources::Accelerators(IDR_MAINFRAME))
        makeKey(accelerator);
    for (const auto& accelerator : resources::Accelerators(IDR_IMAGETYPE)) {
        QShortcut* key = makeKey(accelerator);
        key->setEnabled(false);
        m_imageWindowKeys.push_back(key);
    }
}

void CommandRouter::SetFrameCommands(CommandSet* commands) {
    Follow(Frame, commands);
    RefreshAll();
    ShowAll();
}

void CommandRouter::SetAppCommands(CommandSet* commands) {
    Follow(App, commands);
    RefreshAll();
    ShowAll();
}

void CommandRouter::SetActiveView(CommandSet* viewCommands, bool imageWindow) {
    for (QShortcut* key : m_imageWindowKeys)
        key->setEnabled(imageWindow);
    Follow(View, viewCommands);
    RefreshAll();
    ShowAll();
}

void CommandRouter::RefreshAll() {
    for (const QPointer<CommandSet>& commands : m_route) {
        if (commands)
            commands->Refresh();
    }
}

void CommandRouter::Follow(RouteStep step, CommandSet* commands) {
    if (m_route[step] == commands)
        return;
    disconnect(m_followed[step]);
    m_route[step] = commands;
    if (commands)
        m_followed[step] = connect(commands, &CommandSet::StateChanged, this, &CommandRouter::Show);
}

CommandSet* CommandRouter::OwnerOf(int id) const {
    for (const QPointer<CommandSet>& commands : m_route) {
        if (commands && commands->Handles(id))
            return commands;
    }
    return nullptr;
}

QAction* CommandRouter::GetAction(int id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

CommandSet::State CommandRouter::GetState(int id) const {
    const CommandSet* owner = OwnerOf(id);
    return owner ? owner->GetState(id) : CommandSet::State{};
}

bool CommandRouter::Execute(int id) {
    // The command may close this window, or the program, and this router with it.
    const QPointer<CommandRouter> alive(this);
    CommandSet* owner = OwnerOf(id);
    const bool done = owner && owner->Run(id);
    // A checkable action ticks itself when triggered; the owner's state has the last word.
    if (alive)
        Show(id);
    return done;
}

void CommandRouter::Show(int id) {
    // Whichever set signalled, the action shows the state of the first set on the route.
    QAction* action = GetAction(id);
    if (!action)
        return;
    const CommandSet::State state = GetState(id);
    action->setEnabled(state.enabled);
    if (action->isCheckable())
        action->setChecked(state.checked);
    // Only texts that show a detail, or did: the recent files' items carry their paths.
    if (!state.detail.empty() || m_detailed.contains(id)) {
        action->setText(ToQString(MenuTextWith(id, state.detail)));
        if (state.detail.empty())
            m_detailed.erase(id);
        else
            m_detailed.insert(id);
    }
}

void CommandRouter::ShowAll() {
    for (const auto& entry : m_actions)
        Show(entry.first);
}
