#pragma once

#include "catalogue/CatalogueContent.h"
#include "pictures/files/FileStamp.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct stat;

// The content a document last read from its pictures.xml, with the state of the file it came
// from. A save merges with the file under the CatalogueLock; re-reading 100,000 entries for that
// took a third of a second when nobody had touched the file since the document read it.
class CatalogueFileCache {
public:
    // File systems keep times in ticks as coarse as two seconds (FAT). A file changed less than
    // `settle` before it was read could be written again within the same tick, leaving its
    // times as they were; such a file is read every time.
    explicit CatalogueFileCache(std::chrono::nanoseconds settle = std::chrono::seconds(2))
        : m_settle(settle) {}

    // The content of the file at the path, as CatalogueReader::Parse gives it: the kept content
    // when the file is still the one it was read from, else the file read again (and kept, on a
    // local file system only). Null
    // with the errno (0 for a file that is not well-formed) and the reason when it cannot be read.
    // The pointer holds until the next call.
    const CatalogueContent* Parse(const std::string& path, int& code, std::string& reason);
    // Whether the kept content is still that of the file at the path.
    bool IsCurrent(const std::string& path) const;

private:
    // What a change to the file changes: its stamp, and its change time too, which a copy that
    // sets the modification time back still moves.
    struct FileState {
        FileStamp stamp;
        std::int64_t changedNanoseconds = 0;

        bool operator==(const FileState&) const = default;
    };
    // The state of the file opened, nullopt when it changed within the settle time.
    std::optional<FileState> SettledState(const struct stat& opened) const;

    std::chrono::nanoseconds m_settle;
    std::optional<FileState> m_state;
    CatalogueContent m_content;
};
