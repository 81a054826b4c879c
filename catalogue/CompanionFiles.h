#pragma once

#include "pictures/Companion.h"

#include <optional>
#include <string>
#include <vector>

class CPicture;
struct TrashEntry;

// Which picture files of a directory make one catalogue item of two: a camera's RAW beside the
// JPEG of its base name (IMG_1234.CR3 and IMG_1234.JPG, while the setting is on: the default),
// and a Live Photo, a HEIC or JPEG still beside the .MOV of its base name whose Apple content
// identifiers (LivePhotoIdentifier) are equal. The item is the still; the other file is its
// Companion, listed no more on its own, so the base name's rule (SharedBaseNames) sees the pair
// as one picture. The kinds are told from the files' content, and only where a base name has
// both a still and a possible companion is any file read.
class CompanionFiles {
public:
    // The setting "Show a RAW and its JPEG as one item", for every catalogue of the process,
    // followed by the scans from then on. On unless set.
    static void SetPairRaw(bool pair);
    static bool GetPairRaw();

    struct Item {
        std::string path;
        std::optional<Companion> companion;
    };
    // The paths (one directory's) as catalogue items, in their order: the companions leave the
    // listing and join their stills.
    static std::vector<Item> Pair(const std::vector<std::string>& paths);
    // The same for files joining a catalogue: one that is the companion of a listed picture
    // without one is given to it (SetCompanion) and leaves the listing.
    static std::vector<Item> Join(const std::vector<std::string>& paths,
                                  const std::vector<CPicture*>& listed);
    // After the picture of a Trash entry came back: its companion's file too, when the entry
    // names one still in the Trash. The companion as the picture now has it, else nullopt.
    static std::optional<Companion> RestoreFromTrash(const TrashEntry& entry);
};
