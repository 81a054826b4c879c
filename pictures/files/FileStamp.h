#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

// What tells one state of a file from another without reading it: the entry (device and inode),
// its size and its modification time. A file replaced in one step (as Vel's turns do) gets a new
// inode; a file written in place gets a new time; so a stamp taken after Vel changed a file tells
// later whether anyone else has changed it since.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;

    // The stamp of the entry at the path (links followed), nullopt when there is none.
    static std::optional<FileStamp> Of(const std::string& path);
    static FileStamp From(const struct stat& info);
};
