/*
 * Brings trashed pictures back on undo and trashes them again on redo. Both directions check the
 * whole list before touching a file, and both rewrite m_pictures to match what a further undo can
 * restore.
 */
#include "catalogue/edits/TrashEdit.h"

#include "catalogue/questions/DeleteQuestions.h"
#include "framework/Failures.h"
#include "framework/Translation.h"
#include "pictures/files/FileOperations.h"

#include <cerrno>

TrashEdit::TrashEdit(std::vector<CVelDoc::TrashedPicture> pictures)
    : m_pictures(std::move(pictures)) {}

bool TrashEdit::Undo(CVelDoc& document) {
    for (const CVelDoc::TrashedPicture& trashed : m_pictures) {
        const std::string& place = trashed.entry.originalPath;
        if (!Trash::IsInTrash(trashed.entry)) {
            SayWhyNot(true, place, Tr(Trash::kEntryGone));
            return false;
        }
        if (EntryExists(place)) {
            std::string reason;
            AppendFileErrorText(reason, EEXIST);
            SayWhyNot(true, place, reason);
            return false;
        }
    }
    // Only a race with another program can refuse one now; what came back stays back, and the
    // rest waits in the edit for another try.
    std::vector<CVelDoc::TrashedPicture> remaining;
    Failures failures;
    for (CVelDoc::TrashedPicture& trashed : m_pictures) {
        // An entry is moved to the remaining list after its restore has failed. If one of three
        // fails, the edit keeps that one and returns false, so the next undo does not ask for the
        // two already back.
        if (!document.RestorePicture(trashed.entry, failures, trashed.slot))
            remaining.push_back(std::move(trashed));
    }
    ShowFailures(failures);
    const bool all = remaining.empty();
    if (!all)
        m_pictures = std::move(remaining);
    return all;
}

bool TrashEdit::Redo(CVelDoc& document) {
    std::vector<CPicture*> pictures;
    for (const CVelDoc::TrashedPicture& trashed : m_pictures) {
        CPicture* picture = document.GetPictureInSlot(trashed.slot);
        if (!picture) {
            SayWhyNot(false, trashed.entry.originalPath, Tr(CVelDoc::kNoLongerInCatalogue));
            return false;
        }
        pictures.push_back(picture);
    }
    const CVelDoc::TrashResult result = document.TrashPictures(pictures, nullptr);
    ShowFailures(result.failures);
    // The permanent delete is offered just for pictures that no Trash took. If nothing was trashed
    // and nothing deleted, the redo counts as refused and the old entries stay.
    const bool deleted = !result.withoutTrash.empty() &&
                         DeleteQuestions::OfferDelete(document, result.withoutTrash, nullptr);
    if (result.trashed.empty() && !deleted)
        return false;
    // What went to the Trash this time is what a later undo brings back.
    m_pictures = result.trashed;
    return true;
}
