#pragma once

#include <functional>

class CVelDoc;
class CommandSet;

// Edit > Undo and Redo of the catalogue a view shows, the same in the list and in an image
// window: enabled while the catalogue's history has an edit to take back (make again), the menu
// item naming it ("Undo Rename"). The history's changes are the document's (SetOnChanged), on
// which the main window refreshes the commands.
void AddHistoryCommands(CommandSet& commands, std::function<CVelDoc*()> document);
