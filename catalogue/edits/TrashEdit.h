#pragma once

#include "catalogue/CVelDoc.h"
#include "catalogue/edits/UndoableEdit.h"
#include "framework/Translation.h"

#include <vector>

// Pictures moved to the Trash by one Delete. Undone, each comes back from its Trash entry to its
// place and slot, with its description and new thumbnails; redone, each goes to the Trash again,
// and where no Trash takes one any more the permanent delete is offered, as Delete offers it.
// An undo checks every entry before it moves any: one that is gone, or a place that another file
// took, refuses the whole step and nothing moves.
class TrashEdit : public UndoableEdit {
public:
    explicit TrashEdit(std::vector<CVelDoc::TrashedPicture> pictures);

    std::string GetName() const override { return Tr("Delete"); }
    bool Undo(CVelDoc& document) override;
    bool Redo(CVelDoc& document) override;
    // Nothing went to a Trash on the last redo.
    bool IsSpent() const override { return m_pictures.empty(); }

private:
    std::vector<CVelDoc::TrashedPicture> m_pictures;
};
