#include "framework/RecentFileList.h"

#include <algorithm>

void RecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    std::erase(m_paths, path);
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > m_capacity)
        m_paths.resize(m_capacity);
}

void RecentFileList::Remove(std::size_t index) {
    if (index < m_paths.size())
        m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecentFileList::Assign(const std::vector<std::string>& paths) {
    m_paths.clear();
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        Add(*it);
}
