/*
 * Tells the user in one prompt which edit could not be undone or redone, and why.
 */
#include "catalogue/edits/UndoableEdit.h"

#include "framework/Prompt.h"
#include "framework/Translation.h"

void UndoableEdit::SayWhyNot(bool undoing, const std::string& path,
                             const std::string& reason) const {
    ShowPrompt(
        Fill(undoing ? Tr("Could not undo %1: %2") : Tr("Could not redo %1: %2"), GetName(), path) +
        "\n\n" + reason);
}
