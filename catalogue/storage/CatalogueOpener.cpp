/*
 * Turns a path the user gave into an open catalogue, or into a sentence saying why there is none.
 * OpenDirectory compares directories as plain strings, so it needs the one spelling
 * ResolveDirectory gives. The message functions only look at the file system and build text, and
 * no state is kept here between calls.
 */
#include "catalogue/storage/CatalogueOpener.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DirectoryScan.h"
#include "catalogue/questions/ScopedDirectoryAnswer.h"
#include "framework/CDocManager.h"
#include "framework/PathNames.h"
#include "framework/Translation.h"
#include "pictures/files/FileOperations.h"

#include <filesystem>

std::optional<std::string> CatalogueOpener::ResolveDirectory(const std::string& path) {
    if (path.empty() || !IsDirectory(path))
        return std::nullopt;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::nullopt;
    // Normalising works on the text: "/p/a/../b/." becomes "/p/b/", and the trim then drops the
    // last slash.
    return TrimDirectory(absolute.lexically_normal().string());
}

std::string CatalogueOpener::DirectoryHolding(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    return directory.empty() ? std::string(".") : TrimDirectory(directory);
}

std::string CatalogueOpener::MissingFolderMessage(const std::string& directory) {
    return Fill(Tr("The folder %1 does not exist."), TrimDirectory(AbsolutePath(directory)));
}

std::string CatalogueOpener::UnresolvedFolderMessage(const std::string& directory) {
    return EntryExists(directory) ? Fill(Tr("Not a directory: %1"), directory)
                                  : MissingFolderMessage(directory);
}

std::optional<std::string> CatalogueOpener::MissingPathMessage(const std::string& path) {
    if (path.empty() || EntryExists(path))
        return std::nullopt;
    // Kept apart from path, since a difference between the two shows below that a slash ended it:
    // "trips.old/" counts as a folder despite its dot.
    const std::string named = TrimDirectory(path);
    const std::string holder = DirectoryHolding(named);
    // Tested before the name, so "/p/gone/a.jpg" reports the folder "/p/gone" when that is
    // missing, not the picture.
    if (!IsDirectory(holder))
        return MissingFolderMessage(holder);
    const std::string name = FileNameOf(named);
    // A name without an extension, or one written with a "/" at its end, names a folder.
    if (name.find('.') == std::string::npos || named != path)
        return MissingFolderMessage(named);
    const std::string absolute = AbsolutePath(named);
    if (DirectoryScan::IsPictureName(name))
        return Fill(Tr("There is no picture at %1."), absolute);
    return Fill(Tr("There is no catalogue at %1."), absolute);
}

CVelDoc* CatalogueOpener::OpenDirectory(CDocManager& manager, const std::string& directory) {
    const std::string catalogueFile = JoinPath(directory, CVelDoc::kCatalogueFileName);
    if (EntryExists(catalogueFile))
        return dynamic_cast<CVelDoc*>(manager.OpenDocumentFile(catalogueFile));
    for (CDocument* document : manager.GetDocuments()) {
        auto* catalogue = dynamic_cast<CVelDoc*>(document);
        // An empty path name marks a catalogue not yet tied to a file.
        if (catalogue && catalogue->GetPathName().empty() &&
            catalogue->GetDirectory() == directory) {
            manager.ActivateDocument(*catalogue);
            return catalogue;
        }
    }
    // Must be in place before OnFileNew and outlive that call, which would otherwise ask for the
    // folder.
    ScopedDirectoryAnswer answer(directory);
    return dynamic_cast<CVelDoc*>(manager.OnFileNew());
}
