/*
 * Wraps POSIX file calls in two layers: raw operations that hand back 0 or an errno value without
 * a message, and reporting ones that show a prompt on failure. DeleteFileOrReport and
 * RenameFileOrReport take the code from their raw counterpart, and AppendFileErrorText turns it
 * into the reason shown under the prompt's first line. No state is kept between calls.
 */
#include "pictures/FileOperations.h"

#include "framework/Prompt.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int MakeDirectory(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return 1;
        ShowPrompt("A non-directory file entity exists at: " + path);
        return -1;
    }
    // Creates the last path component only: a missing parent fails with ENOENT. The umask still
    // trims the 0777.
    if (::mkdir(path.c_str(), 0777) == 0)
        return 1;
    // Kept at once, because the stat below may overwrite errno before the message is built.
    const int code = errno;
    // Another worker may have made it between the stat and the mkdir.
    if (code == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return 1;
    std::string message = "Could not make directory: " + path + "\n\n";
    AppendFileErrorText(message, code);
    ShowPrompt(message);
    return -1;
}

// A link is never read-only here, as its own mode says nothing about its target. A missing path
// gives false too, so DeleteFileChecked goes on to unlink and returns ENOENT. Mode 0444 has no
// 0200 bit and counts as read-only; 0644 does not.
bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
           (info.st_mode & S_IWUSR) == 0;
}

int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::int64_t maxSize) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int code = 0;
    struct stat info {};
    // Type and size are checked on the open descriptor and before the resize, so an oversized file
    // costs no memory. A refusal leaves the caller's bytes untouched.
    if (::fstat(fd, &info) != 0)
        code = errno;
    else if (!S_ISREG(info.st_mode))
        code = EINVAL;
    else if (info.st_size > maxSize)
        code = EFBIG;
    if (code == 0) {
        // Read straight into place: every picture of a scan comes through here.
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        // A read may return less than asked: 10 bytes can arrive as 6, then 4. A count of 0 means
        // the file ended early and is no error.
        while (done < bytes.size()) {
            const ssize_t count = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                code = errno;
            if (count <= 0)
                break;
            done += static_cast<std::size_t>(count);
        }
        bytes.resize(done);
    }
    ::close(fd);
    return code;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

int DeleteFileChecked(const std::string& path) {
    // Root may unlink anything; the owner-write bit is what makes a file read-only in Vel.
    if (IsReadOnlyFile(path))
        return EACCES;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

bool DeleteFileOrReport(const std::string& path) {
    const int code = DeleteFileChecked(path);
    if (code == 0)
        return true;
    std::string message = "Could not delete file: " + path + "\n\n";
    AppendFileErrorText(message, code);
    ShowPrompt(message);
    return false;
}

int RenameNoReplace(const std::string& oldPath, const std::string& newPath) {
    if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int code = errno;
    if (code != EINVAL && code != ENOSYS)
        return code;
    // The file system cannot rename without replacing: a hard link refuses an existing target.
    if (::link(oldPath.c_str(), newPath.c_str()) != 0)
        return errno;
    // Both names exist at this point. If the old one cannot be removed, the new one is taken back;
    // the first errno is saved because that second unlink may change it.
    if (::unlink(oldPath.c_str()) != 0) {
        const int unlinkCode = errno;
        ::unlink(newPath.c_str());
        return unlinkCode;
    }
    return 0;
}

bool RenameFileOrReport(const std::string& oldPath, const std::string& newPath) {
    const int code = RenameNoReplace(oldPath, newPath);
    if (code == 0)
        return true;
    std::string message = "Could not rename file '" + oldPath + "' to '" + newPath + "'\n\n";
    AppendFileErrorText(message, code);
    ShowPrompt(message);
    return false;
}

void AppendFileErrorText(std::string& message, int code) {
    switch (code) {
    case EACCES:
        message += "File is read-only.";
        break;
    case ENOENT:
        message += "File not found.";
        break;
    case EINVAL:
        message += "File name contains invalid characters.";
        break;
    case EEXIST:
        message += "File exists already.";
        break;
    // Codes without a text of their own show their number: ENOSPC on Linux ends as "Unknown Error:
    // 28".
    default:
        message += "Unknown Error: " + std::to_string(code);
        break;
    }
}
