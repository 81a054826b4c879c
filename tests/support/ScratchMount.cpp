/*
 * Mounts a small file system through the system's own tools and undoes it on destruction. The
 * constructor does not throw for a failed command: it notes the reason and returns early, and
 * m_bMounted is set only after mount has succeeded.
 */
#include "support/ScratchMount.h"

#include "support/ChildProcess.h"

#include <filesystem>
#include <unistd.h>

namespace {

std::string Tried(const std::string& what, const ChildProcess::Result& result) {
    return what + " failed (" + result.Describe() + ")";
}

} // namespace

ScratchMount::ScratchMount(const std::string& mountPoint, Kind kind) : m_strMountPoint(mountPoint) {
    std::error_code error;
    std::filesystem::create_directories(mountPoint, error);
    // Checked after the directory is made, so the mount point can exist even when nothing is
    // mounted.
    if (::geteuid() != 0) {
        m_strFailure = "mounting a file system needs root";
        return;
    }
    std::vector<std::string> mount = {"/usr/bin/mount"};
    if (kind == Kind::Ext4Image) {
        const std::string image = mountPoint + ".img";
        std::filesystem::resize_file(image, 0, error);
        // -F lets mkfs work on a plain file instead of a block device; root_owner=0:0 gives the
        // new root directory to root.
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

ScratchMount::~ScratchMount() {
    // Only a mount made by this object is undone.
    if (!m_bMounted)
        return;
    // Lazily if something still holds it, so the temporary directory can go in any case.
    if (!ChildProcess::Run({"/usr/bin/umount", m_strMountPoint}).Succeeded())
        ChildProcess::Run({"/usr/bin/umount", "-l", m_strMountPoint});
}
