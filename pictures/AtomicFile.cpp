/*
 * Replaces a file in one step: the data goes into a temporary file in the same folder, which is
 * renamed over the path only once complete. Steps report 0 or an errno; the first failure skips
 * the later writing steps, is returned, and leaves the old file in place.
 */
#include "pictures/AtomicFile.h"

#include "framework/PathNames.h"
#include "pictures/FileOperations.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Read, never set: umask(0) and back would, for that moment, let another thread's mkdir or open
// make a world-writable entry.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

std::string TemplateBeside(const std::string& path) {
    // The same folder keeps the rename within one file system, which rename requires.
    return DirectoryOf(path) + ".vel-XXXXXX";
}

int WriteAll(int fd, std::span<const unsigned char> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write may accept fewer bytes than asked, so the next round continues after those taken.
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace

int AtomicFile::Write(const std::string& path, std::span<const unsigned char> data,
                      Durability durability) {
    if (IsReadOnlyFile(path))
        return EACCES;
    std::string name = TemplateBeside(path);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        return errno;
    const std::string tempPath(buffer.data());

    struct stat old {};
    // mkstemp creates the file as 0600. An existing file's permission bits are carried over; a new
    // one gets, with umask 022, 0644.
    const mode_t mode =
        ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    int code = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (code == 0)
        code = WriteAll(fd, data);
    // Flushed before the rename, so the name never points to data not yet on disk.
    if (code == 0 && durability == Durability::Flushed && ::fsync(fd) != 0)
        code = errno;
    // Closed even after a failure, but an earlier error is kept.
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0)
        code = errno;
    if (code != 0)
        ::unlink(tempPath.c_str());
    return code;
}

int AtomicFile::Write(const std::string& path, const std::string& text, Durability durability) {
    return Write(path,
                 std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()),
                                                text.size()),
                 durability);
}
