/*
 * Keeps the name and description in full from before and after the change, so that either
 * direction can set both without knowing which of them changed.
 */
#pragma once

#include "catalogue/edits/UndoableEdit.h"
#include "framework/Translation.h"

#include <string>

// The catalogue's name and description as Document Properties changed them.
class DocumentPropertiesEdit : public UndoableEdit {
public:
    struct State {
        std::string name;
        std::string description;
    };

    DocumentPropertiesEdit(State before, State after);

    std::string GetName() const override { return Tr("Properties"); }
    bool Undo(CVelDoc& document) override;
    bool Redo(CVelDoc& document) override;

private:
    State m_before;
    State m_after;
};
