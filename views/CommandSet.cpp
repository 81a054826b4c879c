/*
 * Keeps each command's action, its optional rules and the state those rules last gave, in a map by
 * id. Add and the chained rule setters work the state out at once and signal it; Refresh does so
 * again later and signals just the differences. GetState reads the stored state, while Run asks
 * the enabling rule afresh.
 */
#include "views/CommandSet.h"

#include "views/QtText.h"
#include "views/Resource.h"

#include <QMenu>

namespace {

// The entry with a null text becomes the separator between rotations and flips.
constexpr CommandSet::MenuItem kTurns[] = {
    {N_("Rotate 90 Right"), ID_IMAGE_ROTATE90},
    {N_("Rotate 180 Right"), ID_IMAGE_ROTATE180},
    {N_("Rotate 270 Right"), ID_IMAGE_ROTATE270},
    {nullptr, 0},
    {N_("Flip X"), ID_IMAGE_FLIPX},
    {N_("Flip Y"), ID_IMAGE_FLIPY},
};

} // namespace

// The span points at the array without copying it; the array's static storage keeps it valid.
const std::span<const CommandSet::MenuItem> CommandSet::kTurnItems = kTurns;

void CommandSet::AddToMenu(QMenu& menu, std::span<const MenuItem> items, bool enabled) {
    for (const MenuItem& item : items) {
        if (!item.text) {
            menu.addSeparator();
            continue;
        }
        // The action outlives this loop, so it captures the id by value rather than the item.
        const int id = item.id;
        menu.addAction(QTr(item.text), this, [this, id] { Run(id); })->setEnabled(enabled);
    }
}

CommandSet::Definition& CommandSet::Definition::EnabledWhen(Rule rule) {
    // at() throws std::out_of_range for an id that was not added first.
    m_set.m_commands.at(m_id).enabled = std::move(rule);
    m_set.Update(m_id);
    return *this;
}

CommandSet::Definition& CommandSet::Definition::CheckedWhen(Rule rule) {
    m_set.m_commands.at(m_id).checked = std::move(rule);
    m_set.Update(m_id);
    return *this;
}

CommandSet::Definition& CommandSet::Definition::DetailWhen(Detail rule) {
    m_set.m_commands.at(m_id).detail = std::move(rule);
    m_set.Update(m_id);
    return *this;
}

CommandSet::Definition CommandSet::Add(int id, std::function<void()> run) {
    // Adding an id again replaces the whole entry, its earlier rules included. Until rules follow,
    // the command counts as enabled and unchecked.
    m_commands[id] = Command{std::move(run), {}, {}, {}, {}};
    Update(id);
    return {*this, id};
}

void CommandSet::Update(int id) {
    Command& command = m_commands.at(id);
    command.state = Evaluate(command);
    // Signalled even when the state came out the same, unlike in Refresh.
    emit StateChanged(id);
}

std::vector<int> CommandSet::GetIds() const {
    std::vector<int> ids;
    for (const auto& entry : m_commands)
        ids.push_back(entry.first);
    return ids;
}

CommandSet::State CommandSet::GetState(int id) const {
    const auto it = m_commands.find(id);
    return it == m_commands.end() ? State{} : it->second.state;
}

bool CommandSet::Run(int id) {
    const auto it = m_commands.find(id);
    // The rule is asked again: a command must never run where it does not apply, even if an
    // event was missed.
    if (it == m_commands.end() || (it->second.enabled && !it->second.enabled()))
        return false;
    // A copy: the command may close the window that owns this set.
    const std::function<void()> run = it->second.run;
    run();
    return true;
}

void CommandSet::Refresh() {
    // Signals wait until every state is stored, so a slot that reads another command's state gets
    // the new one.
    std::vector<int> changed;
    for (auto& [id, command] : m_commands) {
        const State state = Evaluate(command);
        if (state != command.state) {
            command.state = state;
            changed.push_back(id);
        }
    }
    for (int id : changed)
        emit StateChanged(id);
}

CommandSet::State CommandSet::Evaluate(const Command& command) {
    return {!command.enabled || command.enabled(), command.checked && command.checked(),
            command.detail ? command.detail() : std::string()};
}
