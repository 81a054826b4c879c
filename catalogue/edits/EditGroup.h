#pragma once

#include "catalogue/edits/UndoableEdit.h"

#include <memory>
#include <vector>

// Edits made by one command to several pictures (a turn of the whole selection), undone and
// redone as one step. A part that cannot apply stays as it is while the others go; the next try
// takes up only the parts still left, so no part is ever undone twice.
class EditGroup : public UndoableEdit {
public:
    void Add(std::unique_ptr<UndoableEdit> edit);
    bool IsEmpty() const { return m_parts.empty(); }

    // The first part's: "Rotate" for a turn of the selection.
    std::string GetName() const override;
    bool Undo(CVelDoc& document) override;
    bool Redo(CVelDoc& document) override;
    bool IsSpent() const override;

private:
    struct Part {
        std::unique_ptr<UndoableEdit> edit;
        bool undone = false;
    };
    std::vector<Part> m_parts;
};
