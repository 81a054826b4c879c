#include "catalogue/CatalogueFileCache.h"

#include "catalogue/CatalogueReader.h"

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::optional<CatalogueFileCache::FileState>
CatalogueFileCache::SettledStateOf(const std::string& path) const {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const FileState state{FileStamp::From(info), Nanoseconds(info.st_ctim)};
    const std::int64_t latest = std::max(Nanoseconds(info.st_mtim), state.changedNanoseconds);
    if (Nanoseconds(now) - latest < m_settle.count())
        return std::nullopt;
    return state;
}

const CatalogueContent* CatalogueFileCache::Parse(const std::string& path, int& code,
                                                  std::string& reason) {
    // Taken before the read: a file replaced or written between the two no longer matches it,
    // so the next call reads again rather than trusting content older than the file.
    const std::optional<FileState> state = SettledStateOf(path);
    if (state && state == m_state) {
        code = 0;
        return &m_content;
    }
    m_state.reset();
    std::optional<CatalogueContent> content = CatalogueReader::Parse(path, code, reason);
    if (!content)
        return nullptr;
    m_content = std::move(*content);
    m_state = state;
    return &m_content;
}

bool CatalogueFileCache::IsCurrent(const std::string& path) const {
    const std::optional<FileState> state = SettledStateOf(path);
    return state && state == m_state;
}
