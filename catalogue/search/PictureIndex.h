#pragma once

#include "catalogue/CatalogueContent.h"

#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class CPicture;
class CVelDoc;

// Finds the pictures catalogue entries describe: the one whose file name is an entry's
// ImageName, else, when no picture has that file name, the one stored under the entry's
// FileName, unless another entry names that picture by its ImageName. So a.jpg added beside a
// described a.gif never takes a.gif's words, an entry whose ImageName no longer fits (written by
// another program, say) still finds its picture, and an entry left behind for a file renamed
// away never gives its words to a picture that has its own. The first picture in slot order
// wins where names repeat. The writer stores a name that is not
// valid XML text (bytes that are not UTF-8, control characters) with U+FFFD in their place; such
// an entry finds its picture through the name as the writer cleaned it.
class PictureIndex {
public:
    explicit PictureIndex(const CVelDoc& document);
    // The picture each entry describes, by position; nullptr where none does. An entry for
    // which mayFallBack is false is found by its ImageName only.
    std::vector<CPicture*>
    Match(std::span<const CatalogueEntry> entries,
          const std::function<bool(const CatalogueEntry&)>& mayFallBack = {}) const;

private:
    struct Names {
        std::unordered_map<std::string, CPicture*> exact;
        std::unordered_map<std::string, CPicture*> cleaned;
        void Add(const std::string& name, CPicture* picture);
        CPicture* Find(const std::string& name) const;
    };
    Names m_imageNames;
    Names m_storedNames;
};
