#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// File operations that tell the user about their own failures, in Vel's words, and return a
// result the caller may use or ignore. Error codes are errno values.

// 1 when a directory exists at the path on return, -1 otherwise (a message was shown).
int MakeDirectory(const std::string& path);
// A file without its owner-write bit is read-only and is refused with code 13, even for root.
bool DeleteFileOrReport(const std::string& path);
// Never replaces an existing entry: the rename fails with code 17 and both files stay.
bool RenameFileOrReport(const std::string& oldPath, const std::string& newPath);
void AppendFileErrorText(std::string& message, int code);

// The raw operations under the reporting ones: 0 on success, else an errno value.
int DeleteFileChecked(const std::string& path);
int RenameNoReplace(const std::string& oldPath, const std::string& newPath);
bool IsReadOnlyFile(const std::string& path);
// The whole of a regular file, through one descriptor closed before this returns; EINVAL for
// anything else and EFBIG for a file over maxSize. A file that changes while it is read is taken
// as it was found.
int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                  std::int64_t maxSize = std::numeric_limits<std::int64_t>::max());
// Follows links, as opening the path would.
bool IsDirectory(const std::string& path);
// Any entry, a dangling link included.
bool EntryExists(const std::string& path);
