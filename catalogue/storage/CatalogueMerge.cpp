#include "catalogue/storage/CatalogueMerge.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DirectoryScan.h"
#include "catalogue/search/PictureIndex.h"
#include "framework/PathNames.h"

#include <sys/stat.h>
#include <unordered_map>

namespace {

// A picture file of the directory by that name (a link to one counts, as in the scan).
bool IsPictureFile(const std::string& directory, const std::string& imageName) {
    if (imageName.find('/') != std::string::npos || !DirectoryScan::IsPictureName(imageName))
        return false;
    struct stat info {};
    return ::stat(JoinPath(directory, imageName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

void CatalogueMerge::Remember(const CVelDoc& document) {
    m_name = document.GetName();
    m_description = document.GetDescription();
    m_descriptions.assign(static_cast<std::size_t>(document.GetPictureCount()), std::nullopt);
    m_tags.assign(static_cast<std::size_t>(document.GetPictureCount()), PictureTags{});
    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        if (const CPicture* picture = document.GetPicture(slot)) {
            m_descriptions[static_cast<std::size_t>(slot)] = picture->GetDescription();
            m_tags[static_cast<std::size_t>(slot)] = picture->GetTags();
        }
    }
}

CatalogueContent CatalogueMerge::Merge(const CatalogueContent& disk, CVelDoc& document,
                                       std::vector<CPicture*>* fromDisk) const {
    if (disk.name && document.GetName() == m_name)
        document.SetName(*disk.name);
    if (disk.description && document.GetDescription() == m_description)
        document.SetDescription(*disk.description);

    // An entry naming a picture file this document has not seen belongs to that file: it must
    // not fall back by its FileName onto one of the document's pictures.
    const auto namesUnknownFile = [&](const CatalogueEntry& entry) {
        return IsPictureFile(document.GetDirectory(), entry.imageName);
    };
    const std::vector<CPicture*> matched = PictureIndex(document).Match(
        disk.pictures, [&](const CatalogueEntry& entry) { return !namesUnknownFile(entry); });
    std::unordered_map<const CPicture*, const CatalogueEntry*> onDisk;
    std::vector<CatalogueEntry> unknown;
    for (std::size_t i = 0; i < matched.size(); ++i) {
        if (matched[i])
            onDisk[matched[i]] = &disk.pictures[i]; // the last one, as a reader takes it
        else if (namesUnknownFile(disk.pictures[i]))
            unknown.push_back(disk.pictures[i]);
    }

    for (int slot = 0; slot < document.GetPictureCount(); ++slot) {
        CPicture* picture = document.GetPicture(slot);
        const auto found = onDisk.find(picture);
        if (!picture || found == onDisk.end())
            continue;
        const auto index = static_cast<std::size_t>(slot);
        const std::string remembered =
            index < m_descriptions.size() ? m_descriptions[index].value_or("") : "";
        bool changed = false;
        if (picture->GetDescription() == remembered &&
            picture->GetDescription() != found->second->description) {
            picture->SetDescription(found->second->description);
            changed = true;
        }
        // The rating, the label and the keywords each as a description: this document's where
        // it changed them, so a rating given here and a keyword given elsewhere both stay.
        const PictureTags rememberedTags = index < m_tags.size() ? m_tags[index] : PictureTags{};
        PictureTags merged = picture->GetTags();
        const PictureTags& saved = found->second->tags;
        if (merged.rating == rememberedTags.rating)
            merged.rating = saved.rating;
        if (merged.label == rememberedTags.label)
            merged.label = saved.label;
        if (merged.keywords == rememberedTags.keywords)
            merged.keywords = saved.keywords;
        if (merged != picture->GetTags()) {
            picture->SetTags(std::move(merged));
            changed = true;
        }
        if (changed && fromDisk)
            fromDisk->push_back(picture);
    }

    CatalogueContent content = CatalogueContent::Of(document);
    content.pictures.insert(content.pictures.end(), unknown.begin(), unknown.end());
    return content;
}
