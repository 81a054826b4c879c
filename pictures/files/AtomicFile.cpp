#include "pictures/files/AtomicFile.h"

#include "framework/PathNames.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The old file's permission bits, never more than the umask lets a new file have: a
// setuid, setgid or sticky bit, or a group's or world's write bit, that someone else set is not
// passed on. The mode of what a link at the path leads to is not looked at: the link is replaced,
// and a file elsewhere (a setuid program, say) must not lend the catalogue its mode.
mode_t ReplacementMode(const std::string& path) {
    const mode_t allowed = 0777 & ~CurrentUmask();
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & allowed;
    return 0666 & allowed;
}

// What other programs keep on a file besides its bytes, given to its replacement: the owner and
// group where this process may give them (root may; a member of the group may give that), the
// user attributes (desktop tags, ratings and comments: Dolphin and Baloo keep them there) and the
// access list. A link at the path lends nothing, as for the mode.
void CarryOver(int fd, const std::string& path) {
    struct stat old {};
    if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) [[maybe_unused]]
        const int group = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    const ssize_t listed = ::llistxattr(path.c_str(), nullptr, 0);
    if (listed <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(listed));
    const ssize_t size = ::llistxattr(path.c_str(), names.data(), names.size());
    for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (!name.starts_with("user.") && name != "system.posix_acl_access")
            continue;
        const ssize_t length = ::lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (length < 0)
            continue;
        std::vector<char> value(static_cast<std::size_t>(length));
        const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0) [[maybe_unused]]
            const int set =
                ::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0);
    }
}

constexpr std::string_view kTemporaryPrefix = ".vel-";
constexpr std::size_t kTemporaryLetters = 6;
// A temporary nobody holds that is this old is a killed write's: a live one is held from a
// moment after it is made.
constexpr std::time_t kUnheldAge = 2;
// Where the file system keeps no locks, a live write's temporary is seconds old.
constexpr std::time_t kLeftoverAge = 60 * 60;

// Whether the temporary in the folder is a dead write's: nobody holds it and it is older than a
// write needs to take its lock, or, where nothing can be locked, an hour old.
bool IsLeftover(int folder, const char* name, const struct stat& info, std::time_t now) {
    const int fd = ::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return now - info.st_mtime >= kLeftoverAge;
    struct stat opened {};
    const int locked = LockForWriting(fd);
    const bool same =
        ::fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino;
    ::close(fd);
    if (!same || locked == EAGAIN || locked == EACCES)
        return false;
    return now - info.st_mtime >= (locked == 0 ? kUnheldAge : kLeftoverAge);
}

std::string TemplateBeside(const std::string& path) {
    return DirectoryOf(path) + std::string(kTemporaryPrefix) + std::string(kTemporaryLetters, 'X');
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
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace

int AtomicFile::Write(const std::string& path, std::span<const unsigned char> data,
                      Durability durability, Time time) {
    if (IsReadOnlyFile(path))
        return EACCES;
    std::string name = TemplateBeside(path);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0)
        return FolderWriteError(errno, path);
    const std::string tempPath(buffer.data());
    // Held while the write lives, so the next writer can tell a killed write's leftover from it.
    [[maybe_unused]] const bool held = LockForWriting(fd) == 0;

    int code = ::fchmod(fd, ReplacementMode(path)) == 0 ? 0 : errno;
    if (code == 0) {
        CarryOver(fd, path);
        code = WriteAll(fd, data);
    }
    // Set on the new file before it takes the name: a time set afterwards reads as a write in
    // progress to whoever watches the folder.
    struct stat old {};
    if (code == 0 && time == Time::Kept && ::lstat(path.c_str(), &old) == 0 &&
        S_ISREG(old.st_mode)) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, old.st_mtim};
        if (::futimens(fd, times) != 0)
            code = errno;
    }
    if (code == 0 && durability == Durability::Flushed && ::fsync(fd) != 0)
        code = errno;
    // The lock goes with the last descriptor: this one keeps it until the temporary has its name,
    // for one whose time was set back looks like a leftover as soon as nobody holds it.
    const int holding = ::dup(fd);
    if (::close(fd) != 0 && code == 0)
        code = errno;
    // rename replaces a link at the path itself, never the file it leads to.
    if (code == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0)
        code = FolderWriteError(errno, path);
    if (code != 0)
        ::unlink(tempPath.c_str());
    if (holding >= 0)
        ::close(holding);
    return code;
}

bool AtomicFile::IsTemporaryName(std::string_view name) {
    // mkstemp's letters.
    return name.size() == kTemporaryPrefix.size() + kTemporaryLetters &&
           name.starts_with(kTemporaryPrefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kTemporaryPrefix.size()),
                       name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

int AtomicFile::RemoveLeftovers(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return 0;
    }
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || !IsLeftover(fd, entry->d_name, info, now))
            continue;
        if (::unlinkat(fd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

int AtomicFile::Write(const std::string& path, const std::string& text, Durability durability) {
    return Write(path,
                 std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()),
                                                text.size()),
                 durability);
}
