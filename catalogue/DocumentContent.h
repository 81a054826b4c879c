#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPicture;

// What one open catalogue holds: its image directory, its name and description, and its pictures
// in slots that never move. A picture that leaves empties its slot, so a slot index names one
// picture for the document's whole life.
class DocumentContent {
public:
    DocumentContent();
    ~DocumentContent();
    DocumentContent(const DocumentContent&) = delete;
    DocumentContent& operator=(const DocumentContent&) = delete;

    // No trailing "/" after a scan, except for the root "/" itself.
    const std::string& GetDirectory() const { return m_directory; }
    void SetDirectory(std::string directory) { m_directory = std::move(directory); }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetDescription() const { return m_description; }
    void SetDescription(std::string description) { m_description = std::move(description); }

    // Slots, empty ones included.
    int GetSlotCount() const { return static_cast<int>(m_pictures.size()); }
    // nullptr for an empty slot; the slot in 0 .. GetSlotCount() - 1.
    CPicture* Get(int slot) const { return m_pictures[static_cast<std::size_t>(slot)].get(); }
    // nullptr for an empty slot and for a number that names no slot.
    CPicture* GetInSlot(int slot) const {
        return slot >= 0 && slot < GetSlotCount() ? Get(slot) : nullptr;
    }
    // The first picture in slot order that matches, or nullptr.
    CPicture* FindFirst(const std::function<bool(const CPicture&)>& matches) const;
    // The slot holding the picture, or -1.
    int FindSlot(const CPicture* picture) const;
    // The pictures of the non-empty slots, in slot order.
    std::vector<CPicture*> GetPictures() const;

    // Appends the picture in a new slot and owns it from then on.
    void Add(std::unique_ptr<CPicture> picture);
    // Empties the slot: the picture is the caller's.
    std::unique_ptr<CPicture> Take(int slot);
    // Into the slot when that is empty, else into a new one; returns the slot it went to.
    int Put(std::unique_ptr<CPicture> picture, int slot);
    // Every slot goes.
    void ClearPictures() { m_pictures.clear(); }

private:
    std::string m_directory;
    std::string m_name;
    std::string m_description;
    std::vector<std::unique_ptr<CPicture>> m_pictures;
};
