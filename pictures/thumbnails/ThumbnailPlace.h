#pragma once

#include <string>

// Where the thumbnails of a catalogue directory live. Beside its pictures (THUMB100/ and
// THUMB400/ in the directory) wherever Vel may write there; where it may not (a camera card, a
// DVD, another user's share, a folder without its owner-write bit), in the user's cache:
// $XDG_CACHE_HOME/vel/ (~/.cache/vel/ when that is unset), one folder per catalogue directory,
// named by the directory's last name and a hash of its whole path. vel and velcat decide alike,
// so both find the same files.
class ThumbnailPlace {
public:
    // The folder holding the directory's THUMB100/ and THUMB400/, with a "/" at the end: the
    // directory itself or its folder in the cache. Decided once per directory and kept, so that
    // every picture of a catalogue agrees, until Decide decides again.
    static std::string RootFor(const std::string& directory);
    // Looks at the directory again (a scan begins) and keeps the answer.
    static std::string Decide(const std::string& directory);
    // True when the root is not the directory itself.
    static bool IsInCache(const std::string& root, const std::string& directory);
    // The directory's folder in the cache, whether used or not.
    static std::string CacheRootFor(const std::string& directory);
    // Makes the root's folders where they are missing (the cache's, private to the user); 0 or
    // the errno that stopped it.
    static int MakeRoot(const std::string& root);

private:
    static std::string Look(const std::string& directory);
};
