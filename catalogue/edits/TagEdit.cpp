/*
 * Puts back or reapplies the tags of a whole selection. Apply first checks that each slot still
 * has its picture, then gathers the tags and hands them to the document in one call.
 */
#include "catalogue/edits/TagEdit.h"

#include "catalogue/CVelDoc.h"
#include "framework/Translation.h"

TagEdit::TagEdit(std::string name, std::vector<Change> changes)
    : m_strName(std::move(name)), m_changes(std::move(changes)) {}

bool TagEdit::Undo(CVelDoc& document) {
    return Apply(document, true);
}

bool TagEdit::Redo(CVelDoc& document) {
    return Apply(document, false);
}

bool TagEdit::Apply(CVelDoc& document, bool undoing) {
    // Every picture or none: a selection half taken back would be a state the user never saw.
    for (const Change& change : m_changes) {
        if (!document.GetPictureInSlot(change.slot)) {
            SayWhyNot(undoing, change.path, Tr(CVelDoc::kNoLongerInCatalogue));
            return false;
        }
    }
    std::vector<std::pair<int, PictureTags>> tags;
    tags.reserve(m_changes.size());
    for (Change& change : m_changes) {
        // Refreshed while the picture is still there, so a later refusal can name it by its last
        // path.
        change.path = document.GetPicture(change.slot)->GetFullPath();
        tags.emplace_back(change.slot, undoing ? change.before : change.after);
    }
    document.SetPictureTags(tags);
    return true;
}
