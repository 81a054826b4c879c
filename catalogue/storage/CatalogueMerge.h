#pragma once

#include "catalogue/CatalogueContent.h"

#include <optional>
#include <string>
#include <vector>

class CPicture;
class CVelDoc;

// What a document last knew its pictures.xml to hold, so that a save can tell the values it
// changed from the values another program changed meanwhile. A catalogue kept open for hours
// used to write back everything it had loaded, and every description velcat had set since was
// lost; a save now re-reads the file (under the CatalogueLock) and takes the disk's value for
// everything this document did not change.
class CatalogueMerge {
public:
    // Notes the document's name, description and picture descriptions and tags as the catalogue
    // file holds them now: after a load, a save, or a scan without a file.
    void Remember(const CVelDoc& document);

    // Takes into the document each value it has not changed since Remember and the file holds
    // otherwise, and returns what to write: the document's content, then the file's entries for
    // picture files of the directory that the document does not know (renamed or added by
    // another program since it was scanned). Entries for files that are gone are dropped. The
    // pictures whose descriptions came from the file are added to fromDisk when given.
    CatalogueContent Merge(const CatalogueContent& disk, CVelDoc& document,
                           std::vector<CPicture*>* fromDisk = nullptr) const;

private:
    std::string m_name;
    std::string m_description;
    // By slot; a slot made after Remember held no description and no tags.
    std::vector<std::optional<std::string>> m_descriptions;
    std::vector<PictureTags> m_tags;
};
