#pragma once

#include <functional>
#include <string>
#include <vector>

// The File menu's list of recently used catalogue files: most recent first, no duplicates.
class RecentFileList {
public:
    explicit RecentFileList(std::size_t capacity = 4) : m_capacity(capacity) {}

    void Add(const std::string& path);
    void Remove(std::size_t index);
    void Clear();
    const std::vector<std::string>& GetPaths() const { return m_paths; }
    std::size_t GetCapacity() const { return m_capacity; }
    // Replaces the whole list, as read back from the settings; the order is kept.
    void Assign(const std::vector<std::string>& paths);
    // Called after every change of the list, so the File menu follows at once.
    void SetOnChanged(std::function<void()> callback) { m_onChanged = std::move(callback); }

private:
    std::size_t m_capacity;
    std::vector<std::string> m_paths;
    std::function<void()> m_onChanged;

    void Changed();
};
