/*
 * Runs several edits as one, each part carrying its own undone flag. Undo and Redo skip parts
 * already in the wanted state and return true once none is left.
 */
#include "catalogue/edits/EditGroup.h"

#include <algorithm>

void EditGroup::Add(std::unique_ptr<UndoableEdit> edit) {
    m_parts.push_back({std::move(edit), false});
}

std::string EditGroup::GetName() const {
    return m_parts.empty() ? std::string() : m_parts.front().edit->GetName();
}

bool EditGroup::Undo(CVelDoc& document) {
    bool all = true;
    // Last made, first undone, as the parts would be one by one.
    for (auto part = m_parts.rbegin(); part != m_parts.rend(); ++part) {
        if (part->undone)
            continue;
        // If the middle one of three parts refuses, parts 3 and 1 are undone and the result is
        // false; the next Undo tries part 2 alone.
        part->undone = part->edit->Undo(document);
        all = all && part->undone;
    }
    return all;
}

bool EditGroup::Redo(CVelDoc& document) {
    bool all = true;
    for (Part& part : m_parts) {
        if (!part.undone)
            continue;
        part.undone = !part.edit->Redo(document);
        all = all && !part.undone;
    }
    return all;
}

bool EditGroup::IsSpent() const {
    return std::ranges::all_of(m_parts, [](const Part& part) { return part.edit->IsSpent(); });
}
