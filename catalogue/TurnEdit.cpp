/*
 * Repeats a turn on redo and applies its inverse on undo, both through Apply. Apply refuses when
 * the slot is empty, the file cannot be stamped or its stamp differs from the one kept. A
 * successful turn renews the stamp, which lets undo and redo follow one another.
 */
#include "catalogue/TurnEdit.h"

#include "catalogue/CVelDoc.h"
#include "pictures/FileOperations.h"

#include <cerrno>

TurnEdit::TurnEdit(int slot, Transformation transformation, FileStamp stamp, std::string path)
    : m_nSlot(slot), m_transformation(transformation), m_stamp(stamp), m_strPath(std::move(path)) {}

std::string TurnEdit::GetName() const {
    return m_transformation == Transformation::FlipX || m_transformation == Transformation::FlipY
               ? "Flip"
               : "Rotate";
}

bool TurnEdit::Undo(CVelDoc& document) {
    return Apply(document, Inverse(m_transformation), true);
}

bool TurnEdit::Redo(CVelDoc& document) {
    return Apply(document, m_transformation, false);
}

bool TurnEdit::Apply(CVelDoc& document, Transformation transformation, bool undoing) {
    CPicture* picture = document.GetPictureInSlot(m_nSlot);
    if (!picture) {
        SayWhyNot(undoing, m_strPath, CVelDoc::kNoLongerInCatalogue);
        return false;
    }
    // Refreshed before the checks, so that a refusal names the file where it is now, even after a
    // rename.
    m_strPath = picture->GetFullPath();
    const std::optional<FileStamp> now = FileStamp::Of(m_strPath);
    if (!now) {
        std::string reason;
        AppendFileErrorText(reason, ENOENT);
        SayWhyNot(undoing, m_strPath, reason);
        return false;
    }
    if (*now != m_stamp) {
        SayWhyNot(undoing, m_strPath, "The file was changed by another program since.");
        return false;
    }
    if (!document.TransformPicture(picture, transformation))
        return false;
    // The turn itself changes the file; with the old stamp, the next undo or redo would take that
    // for another program's change.
    if (const std::optional<FileStamp> after = FileStamp::Of(m_strPath))
        m_stamp = *after;
    return true;
}
