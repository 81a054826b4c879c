#include "pictures/files/FileOperations.h"

#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

int MakeDirectory(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return 1;
        ShowPrompt(Fill(Tr("A non-directory file entity exists at: %1"), path));
        return -1;
    }
    if (::mkdir(path.c_str(), 0777) == 0)
        return 1;
    const int code = FolderWriteError(errno);
    // Another worker may have made it between the stat and the mkdir.
    if (code == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return 1;
    std::string message = Fill(Tr("Could not make directory: %1"), path) + "\n\n";
    AppendFileErrorText(message, code);
    ShowPrompt(message);
    return -1;
}

int CheckFolderWritable(const std::string& directory) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0)
        return errno;
    if ((info.st_mode & S_IWUSR) == 0)
        return kFolderReadOnly;
    // access answers for the user Vel runs as, and says EROFS even to root.
    if (::access(directory.c_str(), W_OK | X_OK) != 0)
        return FolderWriteError(errno);
    return 0;
}

bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
           (info.st_mode & S_IWUSR) == 0;
}

namespace {

bool IsMarkedImmutable(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                        (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(fd);
    return marked;
}

} // namespace

int FolderWriteError(int code, const std::string& path) {
    if (code == EACCES || (code == EPERM && !IsMarkedImmutable(path)))
        return kFolderNotWritable;
    return code;
}

int RemovalRefusal(const std::string& path) {
    std::string folder = DirectoryOf(path);
    if (folder.empty())
        folder = ".";
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return EROFS;
    if (IsMarkedImmutable(path))
        return EPERM;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM))
        return kFolderNotWritable;
    // In a sticky folder (such as /tmp) only the file's or the folder's owner may remove it.
    struct stat folderInfo {};
    struct stat fileInfo {};
    const uid_t user = ::geteuid();
    if (user != 0 && ::stat(folder.c_str(), &folderInfo) == 0 &&
        (folderInfo.st_mode & S_ISVTX) != 0 && ::lstat(path.c_str(), &fileInfo) == 0 &&
        fileInfo.st_uid != user && folderInfo.st_uid != user)
        return kFolderNotWritable;
    return 0;
}

namespace {

// At most `limit` bytes from the start of a regular file; EFBIG when the whole file was asked for
// (wholeFile) and it is larger than the limit.
enum class Part { Start, End };

int ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::int64_t limit,
                    bool wholeFile, const std::function<bool(const struct stat&)>& wanted = nullptr,
                    Part part = Part::Start) {
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come; the check of what
    // was opened is on the descriptor, so a file swapped for a pipe after any earlier look at the
    // name is still refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == EACCES ? kFileNotReadable : errno;
    int code = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        code = errno;
    else if (!S_ISREG(info.st_mode))
        code = kNotRegularFile;
    else if (wanted && !wanted(info))
        limit = 0; // left unread

    else if (wholeFile && info.st_size > limit)
        code = EFBIG;
    if (code == 0 && part == Part::End && info.st_size > limit &&
        ::lseek(fd, static_cast<off_t>(info.st_size - limit), SEEK_SET) < 0)
        code = errno;
    if (code == 0) {
        // Read straight into place: every picture of a scan comes through here.
        bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(info.st_size, limit)));
        std::size_t done = 0;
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

} // namespace

int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::int64_t maxSize) {
    return ReadRegularFile(path, bytes, maxSize, true);
}

int ReadWholeFileIfWanted(const std::string& path, std::vector<std::uint8_t>& bytes,
                          std::int64_t maxSize,
                          const std::function<bool(const struct stat& opened)>& wanted) {
    return ReadRegularFile(path, bytes, maxSize, true, wanted);
}

int ReadFileStart(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t count) {
    return ReadRegularFile(path, bytes, static_cast<std::int64_t>(count), false);
}

int ReadFileEnd(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t count) {
    return ReadRegularFile(path, bytes, static_cast<std::int64_t>(count), false, nullptr,
                           Part::End);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int CheckFolderLink(const std::string& path, const std::string& parent) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || info.st_uid == ::geteuid())
        return 0;
    std::error_code error;
    const auto target = std::filesystem::canonical(path, error);
    const auto base = std::filesystem::canonical(parent, error);
    if (error || target.empty())
        return kForeignFolderLink;
    // Strictly inside: a link to the folder itself would mix thumbnails with the pictures.
    const auto [baseEnd, targetAt] =
        std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (baseEnd == base.end() && targetAt != target.end())
        return 0;
    return kForeignFolderLink;
}

namespace {

// Whether the user's groups hold the group, as the permission check counts them.
bool IsInGroup(uid_t user, gid_t group) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (entry.pw_gid == group)
        return true;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(static_cast<std::size_t>(count));
    return std::ranges::find(groups, group) != groups.end();
}

// By the file's mode alone: an access list may let a few more read it, never fewer.
bool MayRead(uid_t user, const struct stat& file) {
    if (user == 0)
        return true;
    if (file.st_uid == user)
        return (file.st_mode & S_IRUSR) != 0;
    if ((file.st_mode & S_IRGRP) != 0 && IsInGroup(user, file.st_gid))
        return true;
    return (file.st_mode & S_IROTH) != 0;
}

} // namespace

bool IsPlantedLink(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || link.st_uid == 0 ||
        link.st_uid == ::geteuid())
        return false;
    struct stat target {};
    return ::stat(path.c_str(), &target) == 0 && !MayRead(link.st_uid, target);
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

int DeleteFileChecked(const std::string& path) {
    // Root may unlink anything; the owner-write bit is what makes a file read-only in Vel.
    if (IsReadOnlyFile(path))
        return EACCES;
    return ::unlink(path.c_str()) == 0 ? 0 : FolderWriteError(errno, path);
}

bool DeleteFileOrReport(const std::string& path) {
    const int code = DeleteFileChecked(path);
    if (code == 0)
        return true;
    std::string message = Fill(Tr("Could not delete file: %1"), path) + "\n\n";
    AppendFileErrorText(message, code);
    ShowPrompt(message);
    return false;
}

int LockForWriting(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0 ? 0 : errno;
}

int RenameNoReplace(const std::string& oldPath, const std::string& newPath) {
    if (::renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int code = errno;
    if (code != EINVAL && code != ENOSYS)
        return FolderWriteError(code, oldPath);
    // The file system cannot rename without replacing: a hard link refuses an existing target.
    if (::link(oldPath.c_str(), newPath.c_str()) != 0)
        return FolderWriteError(errno, oldPath);
    if (::unlink(oldPath.c_str()) != 0) {
        const int unlinkCode = FolderWriteError(errno, oldPath);
        ::unlink(newPath.c_str());
        return unlinkCode;
    }
    return 0;
}

bool RenameFile(const std::string& oldPath, const std::string& newPath, Failures& failures) {
    const int code = RenameNoReplace(oldPath, newPath);
    if (code == 0)
        return true;
    failures.Add(RenameFailure(oldPath, newPath, code));
    return false;
}

Failure RenameFailure(const std::string& oldPath, const std::string& newPath, int code) {
    std::string message = Fill(Tr("Could not rename file '%1' to '%2'"), oldPath, newPath) + "\n\n";
    AppendFileErrorText(message, code);
    return {std::move(message), oldPath, code};
}

void AppendFileErrorText(std::string& message, int code) {
    switch (code) {
    case EACCES:
        message += Tr("File is read-only.");
        break;
    case ENOENT:
        message += Tr("File not found.");
        break;
    case EINVAL:
        message += Tr("File name contains invalid characters.");
        break;
    case EEXIST:
        message += Tr("File exists already.");
        break;
    case ENOSPC:
    case EDQUOT:
        message += Tr("The disk is full.");
        break;
    case EROFS:
        message += Tr("The file system is read-only.");
        break;
    case ENAMETOOLONG:
        message += Tr("The name is too long.");
        break;
    // Unlinking, renaming or replacing a file fails so when it carries the immutable or the
    // append-only attribute, which even root must clear first.
    case EPERM:
        message += Tr("The file cannot be changed (it is marked immutable).");
        break;
    case ENOMEM:
        message += Tr("There is not enough memory.");
        break;
    case EFBIG:
        message += Tr("The file is too large.");
        break;
    case kFolderNotWritable:
        message += Tr("You may not write in this folder.");
        break;
    case kFolderReadOnly:
        message += Tr("The folder is read-only.");
        break;
    case kFileNotReadable:
        message += Tr("You may not read this file.");
        break;
    case kForeignFolderLink:
        message += Tr("It is a link made by another user to a folder elsewhere.");
        break;
    case kNotRegularFile:
        message += Tr("It is not a regular file (a folder, a device or a pipe).");
        break;
    default:
        message += Fill(Tr("Unknown Error: %1"), std::to_string(code));
        break;
    }
}
