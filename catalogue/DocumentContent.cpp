/*
 * Keeps the pictures in a vector of owning pointers whose positions never shift: Take leaves a
 * null behind and Put can fill it again. The searches therefore have to expect nulls between
 * pictures.
 */
#include "catalogue/DocumentContent.h"

#include "pictures/CPicture.h"

#include <algorithm>

DocumentContent::DocumentContent() = default;

// Defined here, where CPicture is a complete type, because unique_ptr needs that to delete the
// pictures.
DocumentContent::~DocumentContent() = default;

CPicture* DocumentContent::FindFirst(const std::function<bool(const CPicture&)>& matches) const {
    const auto found = std::ranges::find_if(
        m_pictures, [&matches](const auto& picture) { return picture && matches(*picture); });
    return found == m_pictures.end() ? nullptr : found->get();
}

int DocumentContent::FindSlot(const CPicture* picture) const {
    // Without this test a null argument would match the first empty slot.
    if (!picture)
        return -1;
    for (std::size_t slot = 0; slot < m_pictures.size(); ++slot) {
        if (m_pictures[slot].get() == picture)
            return static_cast<int>(slot);
    }
    return -1;
}

std::vector<CPicture*> DocumentContent::GetPictures() const {
    std::vector<CPicture*> pictures;
    pictures.reserve(m_pictures.size());
    for (const auto& picture : m_pictures) {
        if (picture)
            pictures.push_back(picture.get());
    }
    return pictures;
}

void DocumentContent::Add(std::unique_ptr<CPicture> picture) {
    m_pictures.push_back(std::move(picture));
}

std::unique_ptr<CPicture> DocumentContent::Take(int slot) {
    // The slot is not checked, so it must be one that exists.
    return std::move(m_pictures[static_cast<std::size_t>(slot)]);
}

int DocumentContent::Put(std::unique_ptr<CPicture> picture, int slot) {
    // With four slots, a picture put back into empty slot 2 returns 2; if slot 2 is occupied, or
    // the number is -1, it goes to a new slot and returns 4.
    if (slot >= 0 && slot < GetSlotCount() && !Get(slot)) {
        m_pictures[static_cast<std::size_t>(slot)] = std::move(picture);
        return slot;
    }
    Add(std::move(picture));
    return GetSlotCount() - 1;
}
