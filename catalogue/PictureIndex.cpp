/*
 * Copies the names of the document's pictures into two tables up front, so lookups never return to
 * the document. It holds plain pointers, so an index is good only while those pictures live and
 * keep their names.
 */
#include "catalogue/PictureIndex.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/Utf8Text.h"

void PictureIndex::Names::Add(const std::string& name, CPicture* picture) {
    // try_emplace leaves an existing entry alone, which is what makes the first slot win.
    exact.try_emplace(name, picture);
    if (std::string clean = Utf8Text::ToXmlText(name); clean != name)
        cleaned.try_emplace(std::move(clean), picture);
}

CPicture* PictureIndex::Names::Find(const std::string& name) const {
    // Exact names go first, so a picture really named with U+FFFD beats one merely cleaned to that
    // name.
    if (const auto found = exact.find(name); found != exact.end())
        return found->second;
    const auto found = cleaned.find(name);
    return found == cleaned.end() ? nullptr : found->second;
}

PictureIndex::PictureIndex(const CVelDoc& document) {
    const auto count = static_cast<std::size_t>(document.GetPictureCount());
    m_imageNames.exact.reserve(count);
    m_storedNames.exact.reserve(count);
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        CPicture* picture = document.GetPicture(slot);
        if (!picture)
            continue;
        m_imageNames.Add(picture->GetImageName(), picture);
        m_storedNames.Add(picture->GetStoredName(), picture);
    }
}

CPicture* PictureIndex::Find(const CatalogueEntry& entry) const {
    if (CPicture* picture = m_imageNames.Find(entry.imageName))
        return picture;
    return m_storedNames.Find(entry.fileName);
}
