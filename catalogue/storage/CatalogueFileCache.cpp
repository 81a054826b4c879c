#include "catalogue/storage/CatalogueFileCache.h"

#include "catalogue/storage/CatalogueReader.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <vector>

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Network and FUSE file systems may answer for a file from what this machine last saw of it (an
// sshfs mount for 20 s): there another machine's change could go unseen, so the file is read
// every time.
bool TellsChangesAtOnce(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0)
        return false;
    constexpr std::uint32_t kRemote[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE (sshfs, rclone, ...)
        0x01021997, // 9P
        0x00C36400, // Ceph
        0x5346414F, // AFS
        0x73757245, // Coda
    };
    const auto type = static_cast<std::uint32_t>(info.f_type);
    return std::find(std::begin(kRemote), std::end(kRemote), type) == std::end(kRemote);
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
    const bool keepable = TellsChangesAtOnce(path);
    std::optional<FileState> opened;
    bool kept = false;
    std::optional<CatalogueContent> content =
        CatalogueReader::ParseIfWanted(path, code, reason, [&](const struct stat& info) {
            opened = keepable ? SettledState(info) : std::nullopt;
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
