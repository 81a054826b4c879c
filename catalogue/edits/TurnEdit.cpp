/*
 * Turns a picture's file back or again through Apply, which first checks the slot, the file's
 * presence and its stamp. The reversal record links the directions: a redo hands it to the
 * document to be filled anew, and the next undo turns back by it.
 */
#include "catalogue/edits/TurnEdit.h"

#include "catalogue/CVelDoc.h"
#include "framework/Translation.h"
#include "pictures/files/FileOperations.h"

#include <cerrno>

TurnEdit::TurnEdit(int slot, TurnReversal reversal, FileStamp stamp, std::string path)
    : m_nSlot(slot), m_reversal(std::move(reversal)), m_stamp(stamp), m_strPath(std::move(path)) {}

std::string TurnEdit::GetName() const {
    const Transformation transformation = m_reversal.transformation;
    return transformation == Transformation::FlipX || transformation == Transformation::FlipY
               ? Tr("Flip")
               : Tr("Rotate");
}

bool TurnEdit::Undo(CVelDoc& document) {
    return Apply(document, true);
}

bool TurnEdit::Redo(CVelDoc& document) {
    return Apply(document, false);
}

bool TurnEdit::Apply(CVelDoc& document, bool undoing) {
    CPicture* picture = document.GetPictureInSlot(m_nSlot);
    if (!picture) {
        SayWhyNot(undoing, m_strPath, Tr(CVelDoc::kNoLongerInCatalogue));
        return false;
    }
    // Taken anew each time, as the picture may have been renamed since the last turn.
    m_strPath = picture->GetFullPath();
    const std::optional<FileStamp> now = FileStamp::Of(m_strPath);
    if (!now) {
        std::string reason;
        AppendFileErrorText(reason, ENOENT);
        SayWhyNot(undoing, m_strPath, reason);
        return false;
    }
    if (*now != m_stamp) {
        SayWhyNot(undoing, m_strPath, Tr("The file was changed by another program since."));
        return false;
    }
    // The redo passes the record's address as well as its transformation, so that the following
    // undo works from this turn and not from an earlier one.
    const bool turned =
        undoing ? document.TurnPictureBack(picture, m_reversal)
                : document.TransformPicture(picture, m_reversal.transformation, &m_reversal);
    if (!turned)
        return false;
    // Without the new stamp, this edit's own change to the file would make the next step refuse.
    if (const std::optional<FileStamp> after = FileStamp::Of(m_strPath))
        m_stamp = *after;
    return true;
}
