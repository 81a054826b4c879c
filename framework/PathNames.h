#pragma once

#include <string>

// Vel's one way of taking "/"-separated paths apart and putting them together, so that a
// picture, a document, a temporary file beside another and a directory the user names all
// agree on where a path's directory ends.

// What follows the last "/"; the whole path when there is none.
std::string FileNameOf(const std::string& path);
// Up to and with the last "/"; empty when there is none.
std::string DirectoryOf(const std::string& path);
// Without trailing "/", except the root "/", which stays.
std::string TrimDirectory(std::string directory);
// The directory and the name with exactly one "/" between them.
std::string JoinPath(const std::string& directory, const std::string& name);
// A relative path taken from the working directory; an absolute or empty one, or one whose
// working directory cannot be told, as it is.
std::string AbsolutePath(const std::string& path);
