#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Replaces a file in one step: the bytes go to a new temporary file in the target's own
// directory, which is then renamed over the target. A crash or a full disk at any moment leaves
// either the old file or the new one whole, never a file cut short, and no temporary file.
class AtomicFile {
public:
    enum class Durability { Flushed, Cached };
    // Kept gives the new file the old one's modification time: for a change that leaves what
    // the time stands for (a picture's pixels) as it was.
    enum class Time { Now, Kept };

    // 0 on success, else the errno of the step that failed; the target is then untouched.
    // A target without its owner-write bit is read-only and is refused with EACCES, even for
    // root: replacing it through the rename would otherwise ignore the bit.
    // Flushed calls fsync before the rename, so a power loss cannot leave an empty file either.
    // The new file keeps the old file's permission bits as far as the umask allows (never a
    // setuid, setgid or sticky bit); a new target, or one that is a link, gets 0666 less the
    // umask. A link at the path is replaced by the file, never written through. It also keeps
    // the old file's owner and group as far as this process may give them, its user extended
    // attributes and its access list.
    static int Write(const std::string& path, std::span<const unsigned char> data,
                     Durability durability = Durability::Flushed, Time time = Time::Now);
    static int Write(const std::string& path, const std::string& text,
                     Durability durability = Durability::Flushed);

    // Deletes the temporary files of Write's own naming (".vel-" and six letters or digits) in
    // the directory that no live write holds: a write killed before its rename leaves its
    // temporary behind (sixty kills during turns of one photo left 11 MB), and a live one holds
    // a lock on its own from a moment after it is made, so an unheld one a few seconds old is a
    // leftover (where nothing can be locked, one an hour old). Only regular files are deleted,
    // never through a link. Returns how many were deleted.
    static int RemoveLeftovers(const std::string& directory);
    static bool IsTemporaryName(std::string_view name);
};
