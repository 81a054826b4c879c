#pragma once

#include <optional>
#include <string>

class CDocManager;
class CVelDoc;

// How a directory the user names becomes a catalogue, the same in vel (the command line, a drop,
// the recent files) and velcat: its pictures.xml when there is one, else a new catalogue of the
// directory as File New makes it, without asking for the folder.
class CatalogueOpener {
public:
    // The directory a path names (links followed), absolute, normalised and without a trailing
    // "/"; nullopt when it names no directory.
    static std::optional<std::string> ResolveDirectory(const std::string& path);
    // The directory holding the file a path names, as written: "." for a bare name, "/" for a
    // file in the root.
    static std::string DirectoryHolding(const std::string& path);
    // What opening a path that names nothing tells the user, in one sentence: "The folder ...
    // does not exist." for a folder (or the folder a file would be in) that is not there, "There
    // is no catalogue at ..." (or "no picture") for a file missing from a folder that is there.
    // nullopt when the path names something, for the opening itself to judge.
    static std::optional<std::string> MissingPathMessage(const std::string& path);
    static std::string MissingFolderMessage(const std::string& directory);
    // What velcat tells when a named folder does not resolve: a file there is no directory, and
    // nothing there is a missing folder.
    static std::string UnresolvedFolderMessage(const std::string& directory);
    // Opens the catalogue of a resolved directory in the manager. A pictures.xml that is there
    // but cannot be read is opened all the same, so the user is told why its descriptions are
    // missing. Without one, nothing is read, and a second request brings the new catalogue made
    // by the first one forward. nullptr when the catalogue could not be opened.
    static CVelDoc* OpenDirectory(CDocManager& manager, const std::string& directory);
};
