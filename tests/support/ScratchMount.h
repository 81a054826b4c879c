#pragma once

#include <cstddef>
#include <string>

// A file system of its own mounted at a directory for one test (root only): an ext4 image on a
// loop device, a second file system with a Trash of its own, or a tmpfs, where GIO has none.
// Unmounted again at the end. Where it cannot be mounted (no privilege, no loop device in a
// container), Failure() says why and the test skips.
class ScratchMount {
public:
    enum class Kind { Ext4Image, Tmpfs };

    // The mount point is made; an ext4 image goes beside it.
    ScratchMount(const std::string& mountPoint, Kind kind);
    ~ScratchMount();
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool IsMounted() const { return m_bMounted; }
    // Fills the file system with one file until no byte more fits, then gives back about
    // `room` bytes of it; whether it was filled.
    bool Fill(std::size_t room = 0) const;
    const std::string& Failure() const { return m_strFailure; }

private:
    std::string m_strMountPoint;
    bool m_bMounted = false;
    std::string m_strFailure;
};
