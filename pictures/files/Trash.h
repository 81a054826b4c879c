#pragma once

#include "framework/Translation.h"
#include "pictures/metadata/PictureTags.h"

#include <optional>
#include <string>

// One file in a Trash, as its .trashinfo file describes it.
struct TrashEntry {
    std::string infoFile;     // .../info/NAME.trashinfo
    std::string trashedFile;  // .../files/NAME
    std::string originalPath; // absolute
    std::string deletionDate; // as the info file has it: YYYY-MM-DDThh:mm:ss, local time
    std::string description;  // the picture's description, kept by Vel beside the standard keys
    PictureTags tags;         // and its rating, label and keywords
    std::string companion;    // the original path of the file that went with it, if any
};

// The desktop's Trash (the freedesktop.org Trash standard, through GIO): a file goes to the
// Trash of its own file system (the home Trash, or the volume's .Trash/$UID or .Trash-$UID), so
// any file manager can list and restore it; Vel restores it too.
class Trash {
public:
    enum class Status { Moved, NoTrash, Failed };
    struct Outcome {
        Status status = Status::Failed;
        // Why it was not moved, in words that can follow a message's blank line.
        std::string reason;
        TrashEntry entry; // when Moved
    };

    // The key of the info file that keeps the description. The Trash standard tells every
    // reader to ignore keys it does not know, so file managers list and restore the file as
    // usual, and the description goes when the entry goes (emptied or restored elsewhere).
    static constexpr const char* kDescriptionKey = "X-Vel-Description";
    // The keys of the tags, the same way: a number, a label's name, a list of keywords.
    static constexpr const char* kRatingKey = "X-Vel-Rating";
    static constexpr const char* kLabelKey = "X-Vel-Label";
    static constexpr const char* kKeywordsKey = "X-Vel-Keywords";
    // The original path of the second file of a pair (a RAW beside its JPEG, a Live Photo's
    // video), trashed just after the picture, which a restore brings back with it.
    static constexpr const char* kCompanionKey = "X-Vel-Companion";
    // The reason Vel gives when an entry has left the Trash.
    static constexpr const char* kEntryGone = N_("The file is no longer in the Trash.");

    // NoTrash when no Trash can take the file (a file system GIO will not trash on, such as
    // tmpfs, or no writable Trash directory there); nothing is moved then. Moved only with the
    // entry read back from its info file and the description and tags in it: where that cannot
    // be written (a full disk), the file goes back to its place and the outcome is Failed.
    static Outcome MoveToTrash(const std::string& path, const std::string& description,
                               const PictureTags& tags = {}, const std::string& companion = {});
    // The newest entry of the Trashes the path's file system uses whose original path is the
    // path, nullopt when there is none.
    static std::optional<TrashEntry> FindNewest(const std::string& originalPath);
    // Whether the entry's file and info file are still in the Trash.
    static bool IsInTrash(const TrashEntry& entry);
    // Moves the file back to its original path, never over an existing entry, then removes the
    // info file. 0, or ENOENT when the entry is gone, EEXIST when the place is taken, another
    // errno when the move failed; on failure nothing changed.
    static int Restore(const TrashEntry& entry);
};
