/*
 * Registers Undo and Redo in a command set as callbacks that ask for the current document each
 * time they run, so the commands follow whichever document the function returns. Both go through
 * one helper and differ only in the member functions passed.
 */
#include "views/HistoryCommands.h"

#include "catalogue/CVelDoc.h"
#include "views/CommandSet.h"
#include "views/Resource.h"

namespace {

// One of the two: the document's step, whether the history has one, and the edit it names.
void AddHistoryCommand(CommandSet& commands, int id, std::function<CVelDoc*()> document,
                       bool (CVelDoc::*step)(), bool (UndoHistory::*possible)() const,
                       std::string (UndoHistory::*name)() const) {
    // The lambdas hold copies of the function and the member pointers, as they outlive this call.
    // With no document the command is disabled, does nothing and has no detail.
    commands
        .Add(id,
             [document, step] {
                 if (CVelDoc* doc = document())
                     (doc->*step)();
             })
        .EnabledWhen([document, possible] {
            const CVelDoc* doc = document();
            return doc && (doc->GetHistory().*possible)();
        })
        .DetailWhen([document, name] {
            const CVelDoc* doc = document();
            return doc ? (doc->GetHistory().*name)() : std::string();
        });
}

} // namespace

void AddHistoryCommands(CommandSet& commands, std::function<CVelDoc*()> document) {
    AddHistoryCommand(commands, ID_EDIT_UNDO, document, &CVelDoc::Undo, &UndoHistory::CanUndo,
                      &UndoHistory::GetUndoName);
    AddHistoryCommand(commands, ID_EDIT_REDO, document, &CVelDoc::Redo, &UndoHistory::CanRedo,
                      &UndoHistory::GetRedoName);
}
