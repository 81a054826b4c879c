#include "catalogue/CatalogueFileCache.h"

#include "catalogue/CatalogueReader.h"
#include "pictures/FileOperations.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>
#include <vector>

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::optional<CatalogueFileCache::FileState>
CatalogueFileCache::SettledState(const struct stat& opened) const {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const FileState state{FileStamp::From(opened), Nanoseconds(opened.st_ctim)};
    const std::int64_t latest = std::max(Nanoseconds(opened.st_mtim), state.changedNanoseconds);
    if (Nanoseconds(now) - latest < m_settle.count())
        return std::nullopt;
    return state;
}

const CatalogueContent* CatalogueFileCache::Parse(const std::string& path, int& code,
                                                  std::string& reason) {
    // The state comes from the descriptor the content would be read from: a path looked up twice
    // could lead to two files (a link switched between the looks), and one's state would vouch
    // for the other's content. Opening the file also makes a network file system ask its server,
    // where a stat alone may be answered from what the client last saw.
    std::optional<FileState> opened;
    bool kept = false;
    std::optional<CatalogueContent> content =
        CatalogueReader::ParseIfWanted(path, code, reason, [&](const struct stat& info) {
            opened = SettledState(info);
            kept = opened && opened == m_state;
            return !kept;
        });
    if (kept)
        return &m_content;
    m_state.reset();
    if (!content)
        return nullptr;
    m_content = std::move(*content);
    m_state = opened;
    return &m_content;
}

bool CatalogueFileCache::IsCurrent(const std::string& path) const {
    bool current = false;
    std::vector<std::uint8_t> unread;
    ReadWholeFileIfWanted(path, unread, 0, [&](const struct stat& info) {
        const std::optional<FileState> opened = SettledState(info);
        current = opened && opened == m_state;
        return false;
    });
    return current;
}
