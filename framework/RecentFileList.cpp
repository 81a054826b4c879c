/*
 * Keeps a short list of paths, newest first, by erasing a path before putting it in front, and
 * reports changes through a callback.
 */
#include "framework/RecentFileList.h"

#include <algorithm>

void RecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    std::erase(m_paths, path);
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > m_capacity)
        m_paths.resize(m_capacity);
    Changed();
}

void RecentFileList::Remove(std::size_t index) {
    if (index >= m_paths.size())
        return;
    m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(index));
    Changed();
}

void RecentFileList::Clear() {
    m_paths.clear();
    Changed();
}

void RecentFileList::Assign(const std::vector<std::string>& paths) {
    Clear();
    // Backwards, because Add puts each path in front: a, b, c goes in as c, b, a.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        Add(*it);
}

void RecentFileList::Changed() {
    if (m_onChanged)
        m_onChanged();
}
