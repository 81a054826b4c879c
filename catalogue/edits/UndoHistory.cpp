/*
 * Keeps edits on two stacks, with the next one to undo or redo at the back. An edit changes stacks
 * after it has succeeded; a refused one stays on top and can be tried again.
 */
#include "catalogue/edits/UndoHistory.h"

void UndoHistory::Record(std::unique_ptr<UndoableEdit> edit) {
    m_done.push_back(std::move(edit));
    // Undone edits expect the catalogue as it was before this new edit, so they can no longer be
    // redone.
    m_undone.clear();
}

void UndoHistory::Clear() {
    m_done.clear();
    m_undone.clear();
}

std::string UndoHistory::GetUndoName() const {
    return m_done.empty() ? std::string() : m_done.back()->GetName();
}

std::string UndoHistory::GetRedoName() const {
    return m_undone.empty() ? std::string() : m_undone.back()->GetName();
}

bool UndoHistory::Undo(CVelDoc& document) {
    if (m_done.empty() || !m_done.back()->Undo(document))
        return false;
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
    return true;
}

bool UndoHistory::Redo(CVelDoc& document) {
    if (m_undone.empty() || !m_undone.back()->Redo(document))
        return false;
    // A spent edit has nothing left to undo and is dropped, though the redo still succeeded.
    if (!m_undone.back()->IsSpent())
        m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return true;
}
