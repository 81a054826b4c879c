/*
 * Walks the folders under a root and gathers the catalogue entries that match a text and, when
 * given, a keyword. Find folds both once, then parses the pictures.xml of each folder
 * FolderTree::Walk visits, filters and sorts its entries, and turns those whose picture file
 * exists into hits. Catalogues and folders that cannot be read are added to the failures while the
 * walk goes on.
 */
#include "catalogue/search/CatalogueSearch.h"

#include "catalogue/DirectoryScan.h"
#include "catalogue/PictureOrder.h"
#include "catalogue/search/FolderTree.h"
#include "catalogue/search/TagFilter.h"
#include "catalogue/storage/CatalogueReader.h"
#include "catalogue/text/TextFolding.h"
#include "framework/PathNames.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kCatalogueFile = "pictures.xml";

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Thumb100 is stored as "THUMB100\name_THUMB100.jpg"; only a name inside the folder's own
// THUMB100 directory is taken, so a hostile catalogue cannot point the result anywhere else.
std::string ThumbnailPath(const std::string& folder, const std::string& stored) {
    // The stored separator is a backslash, the path's a slash: "THUMB100\a_THUMB100.jpg" gives
    // "THUMB100/a_THUMB100.jpg" under the folder. A value without this prefix gives no thumbnail,
    // but the picture remains a hit.
    const std::string prefix = "THUMB100\\";
    if (stored.rfind(prefix, 0) != 0)
        return {};
    const std::string name = stored.substr(prefix.size());
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    const std::string path = JoinPath(folder, "THUMB100/" + name);
    return IsRegularFile(path) ? path : std::string{};
}

// A picture's image name must be a plain picture name in its folder: a catalogue naming
// "../elsewhere.jpg" finds nothing.
bool IsPlainPictureName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           DirectoryScan::IsPictureName(name);
}

// The list's order compares base names, the file names without their extension.
std::string_view BaseName(std::string_view imageName) {
    // "a.b.jpg" gives "a.b". Without a dot rfind returns npos, which min brings down to the size,
    // so the whole name stays.
    return imageName.substr(0, std::min(imageName.rfind('.'), imageName.size()));
}

// The needle must already be folded. A picture without keywords gives false here, even for an
// empty needle.
bool KeywordsHold(const std::vector<std::string>& keywords, std::string_view foldedNeedle) {
    return std::ranges::any_of(keywords, [&](const std::string& keyword) {
        return TextFolding::Contains(keyword, foldedNeedle);
    });
}

} // namespace

CatalogueSearch::Result CatalogueSearch::Find(const std::string& root, const std::string& text,
                                              const std::optional<std::string>& keyword) {
    Result result;
    const std::string needle = TextFolding::Fold(text);
    TagFilter byKeyword;
    byKeyword.keyword = keyword ? PictureTags::CleanKeyword(*keyword) : "";
    // Folded once, outside the walk, because Passes is given it for every entry.
    const std::string ancestor = TextFolding::Fold(byKeyword.keyword);
    FolderTree::Walk(
        root,
        [&](const std::string& folder) {
            const std::string file = JoinPath(folder, kCatalogueFile);
            struct stat info {};
            // A folder without a catalogue is ordinary and no failure. Since lstat does not follow
            // links, a dangling pictures.xml link still reaches the parser instead of being passed
            // over in silence.
            if (::lstat(file.c_str(), &info) != 0)
                return;
            int code = 0;
            std::string reason;
            const std::optional<CatalogueContent> content =
                CatalogueReader::Parse(file, code, reason);
            if (!content) {
                result.failures.push_back({file, reason});
                // Leaves only this visit; Walk carries on with the next folder.
                return;
            }
            const std::string catalogueName = content->name.value_or("");
            // A match on the catalogue's name stands in for the text match of each of its entries,
            // but they must still pass the name and keyword checks.
            const bool catalogueMatches = TextFolding::Contains(catalogueName, needle);
            // Points into content, which outlives the list within this visit.
            std::vector<const CatalogueEntry*> entries;
            for (const CatalogueEntry& entry : content->pictures) {
                if (!IsPlainPictureName(entry.imageName))
                    continue;
                if (!byKeyword.Passes(entry.tags, ancestor))
                    continue;
                if (catalogueMatches || TextFolding::Contains(entry.description, needle) ||
                    TextFolding::Contains(entry.imageName, needle) ||
                    KeywordsHold(entry.tags.keywords, needle))
                    entries.push_back(&entry);
            }
            // Stable, so entries that compare equal keep their order from the catalogue.
            std::ranges::stable_sort(
                entries, [](const CatalogueEntry* left, const CatalogueEntry* right) {
                    return PictureOrder::CompareBaseNames(BaseName(left->imageName),
                                                          BaseName(right->imageName)) < 0;
                });
            for (const CatalogueEntry* entry : entries) {
                const std::string path = JoinPath(folder, entry->imageName);
                // Checked last, so that only matching entries cost a stat.
                if (!IsRegularFile(path))
                    continue;
                result.hits.push_back({path, entry->description, catalogueName,
                                       ThumbnailPath(folder, entry->thumb100),
                                       entry->tags.keywords});
            }
        },
        [&](const std::string& folder, int error) {
            // Walk visits a folder before listing its subfolders, so a folder reported here may
            // also have given hits.
            result.failures.push_back({folder, std::strerror(error)});
        });
    return result;
}
