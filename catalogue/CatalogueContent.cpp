/*
 * Takes a snapshot of a document as plain values, the same form that parsing a pictures.xml
 * yields, so the two can be compared.
 */
#include "catalogue/CatalogueContent.h"

#include "catalogue/CVelDoc.h"

CatalogueEntry CatalogueEntry::Of(const CPicture& picture) {
    return {picture.GetStoredName(),   picture.GetDescription(),  picture.GetImageName(),
            picture.GetThumb100Path(), picture.GetThumb400Path(), picture.GetTags()};
}

CatalogueContent CatalogueContent::Of(const CVelDoc& document) {
    CatalogueContent content;
    content.name = document.GetName();
    content.description = document.GetDescription();
    content.pictures.reserve(static_cast<std::size_t>(document.GetPictureCount()));
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        // Null slots are skipped, so an entry's index can be lower than its slot: with slot 1
        // null, slot 2 becomes entry 1.
        if (const CPicture* picture = document.GetPicture(slot))
            content.pictures.push_back(CatalogueEntry::Of(*picture));
    }
    return content;
}
