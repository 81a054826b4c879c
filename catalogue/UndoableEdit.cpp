/*
 * Builds the message shown when an edit cannot be undone or redone, naming the edit through its
 * virtual GetName.
 */
#include "catalogue/UndoableEdit.h"

#include "framework/Prompt.h"

void UndoableEdit::SayWhyNot(bool undoing, const std::string& path,
                             const std::string& reason) const {
    ShowPrompt(std::string(undoing ? "Could not undo " : "Could not redo ") + GetName() + ": " +
               path + "\n\n" + reason);
}
