/*
 * Mounts a small file system by running the system's mount tools, and can fill it to test a full
 * disk. The constructor does not throw when a tool fails: it records the reason and leaves the
 * object unmounted, so a test checks IsMounted before relying on the directory. The destructor
 * unmounts only what was mounted.
 */
#include "support/ScratchMount.h"

#include "support/ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Tried(const std::string& what, const ChildProcess::Result& result) {
    return what + " failed (" + result.Describe() + ")";
}

} // namespace

ScratchMount::ScratchMount(const std::string& mountPoint, Kind kind) : m_strMountPoint(mountPoint) {
    std::error_code error;
    std::filesystem::create_directories(mountPoint, error);
    if (::geteuid() != 0) {
        m_strFailure = "mounting a file system needs root";
        return;
    }
    std::vector<std::string> mount = {"/usr/bin/mount"};
    if (kind == Kind::Ext4Image) {
        const std::string image = mountPoint + ".img";
        // Empties an image left from an earlier mount; with none there, the error is ignored and
        // mkfs.ext4 creates the file at 8M.
        std::filesystem::resize_file(image, 0, error);
        const auto made = ChildProcess::Run(
            {"/usr/sbin/mkfs.ext4", "-q", "-F", "-E", "root_owner=0:0", image, "8M"});
        if (!made.Succeeded()) {
            m_strFailure = Tried("mkfs.ext4", made);
            return;
        }
        mount.insert(mount.end(), {"-o", "loop", image, mountPoint});
    } else {
        mount.insert(mount.end(), {"-t", "tmpfs", "-o", "size=8m", "tmpfs", mountPoint});
    }
    const auto mounted = ChildProcess::Run(mount);
    if (!mounted.Succeeded()) {
        m_strFailure = Tried("mount", mounted);
        return;
    }
    m_bMounted = true;
}

bool ScratchMount::Fill(std::size_t room) const {
    const std::string filler = m_strMountPoint + "/filler";
    // Appending lets a second call go on from an existing filler.
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::vector<char> zeros(64 * 1024, 0);
    // Smaller and smaller writes, flushed between rounds: ext4 reserves room for delayed
    // allocation and gives it back only once the data is on the disk.
    int lastError = 0;
    // Halves from 65536 down to 512 bytes, so gaps too small for a large write are still used; the
    // second round takes room the first flush gave back.
    for (std::size_t chunk = zeros.size(); chunk >= 512; chunk /= 2) {
        for (int round = 0; round < 2; ++round) {
            while (::write(fd, zeros.data(), chunk) == static_cast<ssize_t>(chunk)) {
            }
            lastError = errno;
            ::fsync(fd);
        }
    }
    struct stat info {};
    // Only running out of space counts as filled; another write error in the last round gives
    // false.
    bool filled = lastError == ENOSPC && ::fstat(fd, &info) == 0;
    if (filled && room > 0)
        filled = ::ftruncate(fd, info.st_size - static_cast<off_t>(room)) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return filled;
}

ScratchMount::~ScratchMount() {
    if (!m_bMounted)
        return;
    // Lazily if something still holds it, so the temporary directory can go in any case.
    if (!ChildProcess::Run({"/usr/bin/umount", m_strMountPoint}).Succeeded())
        ChildProcess::Run({"/usr/bin/umount", "-l", m_strMountPoint});
}
