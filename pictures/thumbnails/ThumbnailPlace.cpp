#include "pictures/thumbnails/ThumbnailPlace.h"

#include "framework/PathNames.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_mutex;
std::map<std::string, std::string> g_roots;

// With a "/" at the end, as a picture's directory is kept.
std::string WithSlash(const std::string& directory) {
    return directory.empty() || directory.back() == '/' ? directory : directory + "/";
}

std::string CacheHome() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // The XDG base directory rules ignore a relative XDG_CACHE_HOME.
    if (cache && cache[0] == '/')
        return cache;
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "/tmp";
    }
    return JoinPath(home, ".cache");
}

// FNV-1a: the same name for the same path in every run and in vel and velcat alike.
std::uint64_t HashOf(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// True when the thumbnail folder of that kind can be made or written in. Another user's link
// to elsewhere is not looked through: thumbnails stay beside the pictures, where writing them
// is refused for what it is, not taken for a read-only folder.
bool MayWriteBeside(const std::string& directory, const char* kind) {
    const std::string folder = directory + kind;
    if (CheckFolderLink(folder, directory) != 0)
        return true;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return !S_ISDIR(info.st_mode) || CheckFolderWritable(folder) == 0;
    return CheckFolderWritable(directory) == 0;
}

} // namespace

std::string ThumbnailPlace::Look(const std::string& directory) {
    const std::string beside = WithSlash(directory);
    // A directory that is not there has no pictures to make thumbnails of; its messages stay
    // about the directory itself.
    if (!IsDirectory(TrimDirectory(beside)))
        return beside;
    for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
        if (!MayWriteBeside(beside, kind))
            return CacheRootFor(directory);
    }
    return beside;
}

std::string ThumbnailPlace::RootFor(const std::string& directory) {
    const std::string key = TrimDirectory(directory);
    {
        const std::lock_guard lock(g_mutex);
        const auto known = g_roots.find(key);
        if (known != g_roots.end())
            return known->second;
    }
    return Decide(directory);
}

std::string ThumbnailPlace::Decide(const std::string& directory) {
    std::string root = Look(directory);
    const std::lock_guard lock(g_mutex);
    g_roots[TrimDirectory(directory)] = root;
    return root;
}

bool ThumbnailPlace::IsInCache(const std::string& root, const std::string& directory) {
    return root != WithSlash(directory);
}

std::string ThumbnailPlace::CacheRootFor(const std::string& directory) {
    const std::string path = TrimDirectory(AbsolutePath(directory));
    std::string name = FileNameOf(path);
    if (name.empty())
        name = "root";
    // Room for the hash within a file name's 255 bytes, cut between UTF-8 characters.
    constexpr std::size_t kLongestName = 200;
    if (name.size() > kLongestName) {
        std::size_t cut = kLongestName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashOf(path)));
    return JoinPath(JoinPath(CacheHome(), "vel"), name + "-" + hash) + "/";
}

int ThumbnailPlace::MakeRoot(const std::string& root) {
    std::string made;
    for (std::size_t at = 1; at <= root.size(); ++at) {
        if (at < root.size() && root[at] != '/')
            continue;
        made = root.substr(0, at);
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return IsDirectory(TrimDirectory(root)) ? 0 : ENOTDIR;
}
