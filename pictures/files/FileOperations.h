#pragma once

#include "framework/Failures.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct stat;

// File operations and their failures in Vel's words: the reporting ones tell the user themselves
// (MakeDirectory, DeleteFileOrReport), RenameFile hands its failure to the caller, who decides how
// it is shown. Error codes are errno values or one of the codes below.

// Codes beyond errno's range. The kernel answers EACCES alike for a folder the user may not
// write in and for a file the user may not read, and Vel's own refusal of a read-only file is
// EACCES too: these keep the three apart, so nobody is told a writable file is read-only.
inline constexpr int kFolderNotWritable = 0x10000 + 1;
inline constexpr int kFileNotReadable = 0x10000 + 2;
// Not a regular file: a directory, a device or a pipe, which Vel never reads as a file.
inline constexpr int kNotRegularFile = 0x10000 + 3;
// A folder that is a link made by another user and leading out of the folder it stands in.
inline constexpr int kForeignFolderLink = 0x10000 + 4;
// A folder without its owner-write bit: read-only by Vel's rule, as a file is, even for root.
inline constexpr int kFolderReadOnly = 0x10000 + 5;
// The kernel's refusal to make, rename, replace or remove an entry in a folder, in Vel's code:
// EACCES is the folder's permission, and so is EPERM (a folder whose sticky bit keeps other
// users' files) unless the file at the path is marked immutable or append-only.
int FolderWriteError(int code, const std::string& path = {});

// 1 when a directory exists at the path on return, -1 otherwise (a message was shown).
int MakeDirectory(const std::string& path);
// A file without its owner-write bit is read-only and is refused with code 13, even for root.
bool DeleteFileOrReport(const std::string& path);
// Never replaces an existing entry: the rename fails with code 17 and both files stay. False
// when the file did not move, and the failure is added to the others.
bool RenameFile(const std::string& oldPath, const std::string& newPath, Failures& failures);
// "Could not rename file 'OLD' to 'NEW'" and the reason for the errno.
Failure RenameFailure(const std::string& oldPath, const std::string& newPath, int code);
void AppendFileErrorText(std::string& message, int code);

// The raw operations under the reporting ones: 0 on success, else an errno value.
int DeleteFileChecked(const std::string& path);
int RenameNoReplace(const std::string& oldPath, const std::string& newPath);
bool IsReadOnlyFile(const std::string& path);
// An open-file-description write lock of the whole open file, without waiting: only a descriptor
// open for writing can take it, it goes with the last descriptor of its open file (a killed
// holder's too), and it locks over NFS. 0, or the errno (EAGAIN or EACCES while another holds it).
int LockForWriting(int fd);
// Why the file at the path could not leave its folder, as far as can be told without trying:
// EROFS (a read-only file system), EPERM (marked immutable or append-only), kFolderNotWritable
// (the folder, or its sticky bit, refuses the user); 0 when nothing stands in the way. For
// operations that cannot say it themselves (GIO's Trash tells EPERM and EACCES apart nowhere).
int RemovalRefusal(const std::string& path);
// The whole of a regular file (or of the regular file a link leads to), through one descriptor
// closed before this returns; kNotRegularFile for anything else, never waiting on a pipe or a
// device, and EFBIG for a file over maxSize. A file that changes while it is read is taken as it
// was found.
int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                  std::int64_t maxSize = std::numeric_limits<std::int64_t>::max());
// ReadWholeFile that first shows `wanted` the status of the regular file it opened (from that
// descriptor, so it is the file that would be read); when `wanted` says false the file is left
// unread, `bytes` empty and 0 returned.
int ReadWholeFileIfWanted(const std::string& path, std::vector<std::uint8_t>& bytes,
                          std::int64_t maxSize,
                          const std::function<bool(const struct stat& opened)>& wanted);
// The first `count` bytes of a regular file, or all of a shorter one, read as ReadWholeFile reads.
int ReadFileStart(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t count);
// The last `count` bytes, the same way.
int ReadFileEnd(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t count);
// Follows links, as opening the path would.
bool IsDirectory(const std::string& path);
// 0 when Vel may write through the entry at the path, which stands in the folder `parent`:
// anything but a link, a link the user running Vel made, or one leading to a folder inside
// `parent`. Else kForeignFolderLink: someone who may write in `parent` (and so plant a link
// there) must not make Vel, perhaps running as root, write, rename or delete files elsewhere.
int CheckFolderLink(const std::string& path, const std::string& parent);
// Whether the entry at the path is a link another user (not root, not the user running Vel) made
// to a file that user may not read: Vel, perhaps running as root, would read it for them and
// put what it holds into files they may read. Such a link is followed neither for a picture nor
// for a sidecar.
bool IsPlantedLink(const std::string& path);
// Any entry, a dangling link included.
bool EntryExists(const std::string& path);
// 0 when Vel may make and replace files in the directory, else why not: kFolderReadOnly (no
// owner-write bit), EROFS (a read-only file system) or kFolderNotWritable (the user may not).
int CheckFolderWritable(const std::string& directory);
