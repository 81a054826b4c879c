#pragma once

#include <string>

// velcat update -r: every folder under a root that holds pictures is catalogued as velcat update
// catalogues one, each in a velcat process of its own, several at once so that all cores stay
// busy even when the folders are small. A folder that fails (a message, a crash) never stops the
// others. Prints each folder's messages when it is done, a progress line on a terminal, and one
// summary line at the end.
class FolderUpdates {
public:
    // kExitOk, or kExitFailed when any folder failed or could not be read.
    static int Run(const std::string& root);
};
