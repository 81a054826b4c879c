/*
 * Splits and joins paths as plain text at "/", without asking the file system; only AbsolutePath
 * needs the working directory. FileNameOf and DirectoryOf cut at the same slash, so "a/b.xml"
 * gives "b.xml" and "a/", which together make the path again.
 */
#include "framework/PathNames.h"

#include <filesystem>
#include <system_error>

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TrimDirectory(std::string directory) {
    // Stopping at one character keeps the root: "///" becomes "/", not an empty path.
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    return directory;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}
