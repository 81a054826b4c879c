#include "catalogue/EmbeddedDescriptions.h"

#include "catalogue/ThumbnailScheduler.h"
#include "pictures/CPicture.h"
#include "pictures/PictureMetadata.h"

#include <unordered_map>

std::vector<std::string> EmbeddedDescriptions::SidecarsOf(const CPicture& picture,
                                                          std::span<CPicture* const> pictures) {
    std::vector<std::string> sidecars = {PictureMetadata::SidecarPath(picture.GetFullPath())};
    for (const CPicture* other : pictures) {
        if (other && other != &picture && other->GetBaseName() == picture.GetBaseName())
            return sidecars;
    }
    sidecars.push_back(picture.GetDirectory() + picture.GetBaseName() + ".xmp");
    return sidecars;
}

void EmbeddedDescriptions::ReadIn(std::span<CPicture* const> joining,
                                  std::span<CPicture* const> pictures) {
    std::vector<CPicture*> work;
    for (CPicture* picture : joining) {
        if (picture && picture->GetDescription().empty())
            work.push_back(picture);
    }
    // Sidecars are judged against the whole catalogue before any worker starts.
    std::unordered_map<const CPicture*, std::size_t> slotOf;
    std::vector<std::vector<std::string>> sidecars;
    for (const CPicture* picture : work) {
        slotOf.emplace(picture, sidecars.size());
        sidecars.push_back(SidecarsOf(*picture, pictures));
    }
    std::vector<std::string> captions(work.size());
    // The workers only read files; the pictures take their captions on this thread.
    ThumbnailScheduler::Run(
        work,
        [&](int index) {
            const auto slot = static_cast<std::size_t>(index);
            work[slot]->SetDescription(captions[slot]);
        },
        {}, 0,
        [&](CPicture& picture) {
            const std::size_t slot = slotOf.at(&picture);
            captions[slot] =
                PictureMetadata::ReadDescription(picture.GetFullPath(), sidecars[slot]);
        });
}
