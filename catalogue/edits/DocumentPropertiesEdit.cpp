/*
 * Sets name and description together from a complete saved state, so a step depends on nothing in
 * between and both directions report success.
 */
#include "catalogue/edits/DocumentPropertiesEdit.h"

#include "catalogue/CVelDoc.h"

DocumentPropertiesEdit::DocumentPropertiesEdit(State before, State after)
    : m_before(std::move(before)), m_after(std::move(after)) {}

bool DocumentPropertiesEdit::Undo(CVelDoc& document) {
    document.SetProperties(m_before.name, m_before.description);
    return true;
}

bool DocumentPropertiesEdit::Redo(CVelDoc& document) {
    document.SetProperties(m_after.name, m_after.description);
    return true;
}
