#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

class QMenu;

// The commands one part of Vel carries out (a view, the main window, the application), each
// with the rules that say whether it is enabled, and checked, right now. The owner calls
// Refresh() on every event that can change a rule's answer (a new picture, another list mode, a
// window opened); the main window's actions follow the signal at once, so nothing polls.
class CommandSet : public QObject {
    Q_OBJECT
public:
    using Rule = std::function<bool()>;
    using Detail = std::function<std::string()>;
    struct State {
        bool enabled = false;
        bool checked = false;
        // Words the menu item adds to its text ("Rename" makes "Undo Rename"); empty for none.
        std::string detail;
        bool operator==(const State&) const = default;
    };

    // Adds the rules to a command just added: Add(id, run).EnabledWhen(rule).
    class Definition {
    public:
        Definition(CommandSet& set, int id) : m_set(set), m_id(id) {}
        // Enabled while the rule answers true; without one, always.
        Definition& EnabledWhen(Rule rule);
        // Shown checked (a check mark or radio dot) while the rule answers true.
        Definition& CheckedWhen(Rule rule);
        // The words the menu item shows after its own, as the rule gives them now.
        Definition& DetailWhen(Detail rule);

    private:
        CommandSet& m_set;
        int m_id;
    };

    explicit CommandSet(QObject* parent = nullptr) : QObject(parent) {}

    // A command this part carries out by calling run.
    Definition Add(int id, std::function<void()> run);

    bool Handles(int id) const { return m_commands.contains(id); }
    std::vector<int> GetIds() const;
    // The state as last refreshed (disabled for a command not in this set).
    State GetState(int id) const;
    // Carries the command out; false when it is not in this set or its rule disables it now.
    bool Run(int id);
    // Asks every rule again and signals each command whose state changed.
    void Refresh();

    // An item of a context menu that runs one of the set's commands; a null text is a separator.
    struct MenuItem {
        const char* text;
        int id;
    };
    // The turns of the Image menu, in both views' context menus.
    static const std::span<const MenuItem> kTurnItems;
    // Adds the items to the menu, each running its command, enabled or not as a whole.
    void AddToMenu(QMenu& menu, std::span<const MenuItem> items, bool enabled);

signals:
    void StateChanged(int id);

private:
    struct Command {
        std::function<void()> run;
        Rule enabled;
        Rule checked;
        Detail detail;
        State state;
    };
    static State Evaluate(const Command& command);
    void Update(int id);

    std::map<int, Command> m_commands;
};
