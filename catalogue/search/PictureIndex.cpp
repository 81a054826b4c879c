/*
 * The constructor enters the document's pictures into two tables, one by image name and one by
 * stored name. Match then reads both without changing them. They hold the document's own pointers
 * and the names of that moment, so build a new index after pictures are added, removed or renamed.
 */
#include "catalogue/search/PictureIndex.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/text/Utf8Text.h"

#include <unordered_set>

void PictureIndex::Names::Add(const std::string& name, CPicture* picture) {
    // try_emplace leaves an existing entry alone, so the lowest slot keeps a repeated name.
    exact.try_emplace(name, picture);
    if (Utf8Text::IsPlainXmlText(name))
        return;
    if (std::string clean = Utf8Text::ToXmlText(name); clean != name)
        cleaned.try_emplace(std::move(clean), picture);
}

CPicture* PictureIndex::Names::Find(const std::string& name) const {
    // Exact names go first, so a picture really called by a name beats one whose cleaned name
    // merely equals it.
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

std::vector<CPicture*>
PictureIndex::Match(std::span<const CatalogueEntry> entries,
                    const std::function<bool(const CatalogueEntry&)>& mayFallBack) const {
    std::vector<CPicture*> found(entries.size(), nullptr);
    std::unordered_set<const CPicture*> namedByImage;
    // This pass must finish before any fallback: entry 0 could otherwise take a picture that entry
    // 1 names by its ImageName.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        found[i] = m_imageNames.Find(entries[i].imageName);
        if (found[i])
            namedByImage.insert(found[i]);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (found[i] || (mayFallBack && !mayFallBack(entries[i])))
            continue;
        CPicture* picture = m_storedNames.Find(entries[i].fileName);
        // Fallback finds are not recorded, so two entries with one fileName can both get the same
        // picture.
        if (picture && !namedByImage.contains(picture))
            found[i] = picture;
    }
    return found;
}
