#pragma once

#include <string>

class CVelDoc;

// One change the user made to a catalogue, which the catalogue's history can take back and make
// again. An edit names what it changed by slot, never by pointer: a picture that went to the
// Trash and came back is a new record in its old slot.
class UndoableEdit {
public:
    virtual ~UndoableEdit() = default;

    // What the Edit menu names: "Rename" in "Undo Rename".
    virtual std::string GetName() const = 0;
    // Takes the change back. False when it can no longer apply (another program changed or
    // removed the file, the Trash entry is gone, the old name is taken): the user was told why
    // and nothing changed.
    virtual bool Undo(CVelDoc& document) = 0;
    // Makes the change again, on the same terms.
    virtual bool Redo(CVelDoc& document) = 0;
    // Whether a redo left nothing that an undo could take back: the user made it a change no
    // undo reaches (pictures no Trash could take, deleted for good). The history lets it go.
    virtual bool IsSpent() const { return false; }

protected:
    // "Could not undo NAME: PATH", a blank line and the reason, in the prompt.
    void SayWhyNot(bool undoing, const std::string& path, const std::string& reason) const;
};
