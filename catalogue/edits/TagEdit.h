#pragma once

#include "catalogue/edits/UndoableEdit.h"
#include "pictures/metadata/PictureTags.h"

#include <string>
#include <vector>

// One change of the tags of a selection (a rating, a reject, a label, keywords given or taken):
// undone, every picture of it takes its tags from before, in one step.
class TagEdit : public UndoableEdit {
public:
    struct Change {
        int slot = -1;
        PictureTags before;
        PictureTags after;
        // The picture's path when last seen, to name it once it has left the catalogue.
        std::string path;
    };

    TagEdit(std::string name, std::vector<Change> changes);

    // What the change was: "Rating", "Reject", "Label", "Keywords".
    std::string GetName() const override { return m_strName; }
    bool Undo(CVelDoc& document) override;
    bool Redo(CVelDoc& document) override;

private:
    bool Apply(CVelDoc& document, bool undoing);

    std::string m_strName;
    std::vector<Change> m_changes;
};
