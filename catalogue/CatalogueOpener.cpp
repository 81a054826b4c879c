/*
 * Finds the catalogue document for a directory: the one its catalogue file opens if that exists,
 * else an open document without a path name for that directory, else a new one.
 */
#include "catalogue/CatalogueOpener.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/ScopedDirectoryAnswer.h"
#include "framework/CDocManager.h"
#include "framework/PathNames.h"
#include "pictures/FileOperations.h"

#include <filesystem>

std::optional<std::string> CatalogueOpener::ResolveDirectory(const std::string& path) {
    if (path.empty() || !IsDirectory(path))
        return std::nullopt;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::nullopt;
    // OpenDirectory compares directories as text, so "/a/x/../b" has to become "/a/b" here;
    // symbolic links are not resolved.
    return TrimDirectory(absolute.lexically_normal().string());
}

std::string CatalogueOpener::DirectoryHolding(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    return directory.empty() ? std::string(".") : TrimDirectory(directory);
}

CVelDoc* CatalogueOpener::OpenDirectory(CDocManager& manager, const std::string& directory) {
    const std::string catalogueFile = JoinPath(directory, CVelDoc::kCatalogueFileName);
    if (EntryExists(catalogueFile))
        return dynamic_cast<CVelDoc*>(manager.OpenDocumentFile(catalogueFile));
    for (CDocument* document : manager.GetDocuments()) {
        auto* catalogue = dynamic_cast<CVelDoc*>(document);
        // The comparison is exact, so the caller should pass a directory in the form
        // ResolveDirectory returns, or a second document is made.
        if (catalogue && catalogue->GetPathName().empty() &&
            catalogue->m_strDirectory == directory) {
            manager.ActivateDocument(*catalogue);
            return catalogue;
        }
    }
    ScopedDirectoryAnswer answer(directory);
    return dynamic_cast<CVelDoc*>(manager.OnFileNew());
}
