#pragma once

#include "catalogue/UndoableEdit.h"
#include "pictures/FileStamp.h"
#include "pictures/Transformation.h"

#include <string>

// A picture turned or mirrored on disk. Undone by the inverse turn, which is as lossless as the
// turn (the blocks move back, or the orientation tag takes its old value; a GIF's frames turn
// back), and only while the file is the one Vel's own turn left: a file another program changed
// since is refused, not turned.
class TurnEdit : public UndoableEdit {
public:
    TurnEdit(int slot, Transformation transformation, FileStamp stamp, std::string path);

    // "Rotate" or "Flip".
    std::string GetName() const override;
    bool Undo(CVelDoc& document) override;
    bool Redo(CVelDoc& document) override;

private:
    bool Apply(CVelDoc& document, Transformation transformation, bool undoing);

    int m_nSlot;
    Transformation m_transformation;
    // The file as the last turn, undo or redo of this edit left it.
    FileStamp m_stamp;
    std::string m_strPath;
};
