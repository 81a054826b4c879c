#pragma once

#include "catalogue/CatalogueContent.h"

#include <string>
#include <unordered_map>

class CPicture;
class CVelDoc;

// Finds the picture a catalogue entry describes: the one whose file name is the entry's
// ImageName, else, when no picture has that file name, the one stored under the entry's
// FileName. So a.jpg added beside a described a.gif never takes a.gif's words, and an entry
// whose ImageName no longer fits (written by another program, say) still finds its picture.
// The first picture in slot order wins where names repeat. The writer stores a name that is not
// valid XML text (bytes that are not UTF-8, control characters) with U+FFFD in their place; such
// an entry finds its picture through the name as the writer cleaned it.
class PictureIndex {
public:
    explicit PictureIndex(const CVelDoc& document);
    CPicture* Find(const CatalogueEntry& entry) const;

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
