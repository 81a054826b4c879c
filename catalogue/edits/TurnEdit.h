#pragma once

#include "catalogue/edits/UndoableEdit.h"
#include "pictures/files/FileStamp.h"
#include "pictures/turns/TurnReversal.h"

#include <string>

// A picture turned or mirrored on disk. Undone by the inverse turn, which is as lossless as the
// turn and exact (a JPEG's blocks move back and its EXIF segments come back as they were, tag
// and thumbnail included; a GIF's frames turn back), and only while the file is the one Vel's
// own turn left: a file another program changed since is refused, not turned.
class TurnEdit : public UndoableEdit {
public:
    TurnEdit(int slot, TurnReversal reversal, FileStamp stamp, std::string path);

    // "Rotate" or "Flip".
    std::string GetName() const override;
    bool Undo(CVelDoc& document) override;
    bool Redo(CVelDoc& document) override;

private:
    bool Apply(CVelDoc& document, bool undoing);

    int m_nSlot;
    // What the last turn of this edit, the first or a redo, did to the file.
    TurnReversal m_reversal;
    // The file as the last turn, undo or redo of this edit left it.
    FileStamp m_stamp;
    std::string m_strPath;
};
