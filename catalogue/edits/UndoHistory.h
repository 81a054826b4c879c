#pragma once

#include "catalogue/edits/UndoableEdit.h"

#include <memory>
#include <string>
#include <vector>

// The edits of one open catalogue, newest last, and those undone, ready to be made again. A new
// edit ends the way back to the undone ones. An edit that could not be undone (or redone) stays
// where it was, so the user may clear what stood in its way and try again; one whose redo left
// nothing to undo (UndoableEdit::IsSpent) leaves the history.
class UndoHistory {
public:
    void Record(std::unique_ptr<UndoableEdit> edit);
    void Clear();
    // A change outside the history (a delete for good) ends the way back to the undone edits.
    void EndRedo() { m_undone.clear(); }

    bool CanUndo() const { return !m_done.empty(); }
    bool CanRedo() const { return !m_undone.empty(); }
    // The name of the edit Undo (Redo) would take back (make again); empty when there is none.
    std::string GetUndoName() const;
    std::string GetRedoName() const;

    // False when there was nothing to undo or the edit could no longer apply.
    bool Undo(CVelDoc& document);
    bool Redo(CVelDoc& document);

private:
    std::vector<std::unique_ptr<UndoableEdit>> m_done;
    std::vector<std::unique_ptr<UndoableEdit>> m_undone;
};
