#pragma once

#include "catalogue/edits/UndoableEdit.h"

#include <string>

// A picture's description changed (in place in the list, or in Image Information), perhaps with
// its file renamed: undone, the file takes its old name back (with its thumbnails) and the picture
// its old description.
class PictureInfoEdit : public UndoableEdit {
public:
    struct State {
        std::string description;
        std::string baseName;
    };

    PictureInfoEdit(int slot, State before, State after, std::string path);

    // "Rename" when the file name changed, else "Description".
    std::string GetName() const override;
    bool Undo(CVelDoc& document) override;
    bool Redo(CVelDoc& document) override;

private:
    bool Apply(CVelDoc& document, const State& to, bool undoing);

    int m_nSlot;
    State m_before;
    State m_after;
    // The picture's path when last seen, to name it once it has left the catalogue.
    std::string m_strPath;
};
