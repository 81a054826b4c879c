#pragma once

#include <functional>
#include <string>
#include <vector>

// The folders of a photo archive: the directories below a root, as a photographer keeps them
// (one folder per day, trip or job). Vel's own thumbnail folders and hidden folders are not part
// of it. A symbolic link to a directory counts as a folder only where it stays inside the root,
// and no folder is entered twice, so a link loop or a link out of the tree is never followed.
class FolderTree {
public:
    // The folders directly inside the directory, sorted by name; hidden ones, THUMB100 and
    // THUMB400 left out. Empty when it cannot be read.
    static std::vector<std::string> SubFolders(const std::string& directory);
    // Calls visit for the root and every folder below it, parents before their children, each
    // physical folder once. Folders that cannot be read are passed to unreadable (their
    // children stay unknown). The root is passed as given.
    static void Walk(const std::string& root, const std::function<void(const std::string&)>& visit,
                     const std::function<void(const std::string&, int error)>& unreadable = {});
    // Whether the directory holds an entry with a picture's name.
    static bool HoldsPictures(const std::string& directory);
};
