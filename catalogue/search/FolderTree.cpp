#include "catalogue/search/FolderTree.h"

#include "catalogue/DirectoryScan.h"
#include "framework/PathNames.h"
#include "pictures/CPicture.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

bool IsSkippedName(const std::string& name) {
    return name.empty() || name.front() == '.' || name == CPicture::kThumb100 ||
           name == CPicture::kThumb400;
}

// The folders inside the directory, each with whether it is reached through a symbolic link.
std::vector<std::pair<std::string, bool>> ListFolders(const std::string& directory, int& error) {
    std::vector<std::pair<std::string, bool>> folders;
    std::unique_ptr<DIR, CloseDirectory> handle(::opendir(directory.c_str()));
    if (!handle) {
        error = errno;
        return folders;
    }
    error = 0;
    while (const dirent* entry = ::readdir(handle.get())) {
        const std::string name = entry->d_name;
        if (IsSkippedName(name))
            continue;
        // A picture folder holds mostly files: the entry's type spares a stat of each (a search
        // of an archive of 100,000 pictures spent half its time there).
        if (entry->d_type == DT_REG)
            continue;
        const std::string path = JoinPath(directory, name);
        bool link = entry->d_type == DT_LNK;
        bool folder = entry->d_type == DT_DIR;
        struct stat info {};
        if (entry->d_type == DT_UNKNOWN) {
            if (::lstat(path.c_str(), &info) != 0)
                continue;
            link = S_ISLNK(info.st_mode);
            folder = S_ISDIR(info.st_mode);
        }
        if (link)
            folder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (folder)
            folders.emplace_back(path, link);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool IsInside(const std::string& path, const std::string& root) {
    if (root == "/")
        return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

} // namespace

std::vector<std::string> FolderTree::SubFolders(const std::string& directory) {
    int error = 0;
    std::vector<std::string> folders;
    for (auto& [path, link] : ListFolders(directory, error))
        folders.push_back(std::move(path));
    return folders;
}

void FolderTree::Walk(const std::string& root, const std::function<void(const std::string&)>& visit,
                      const std::function<void(const std::string&, int)>& unreadable) {
    const std::string realRoot = RealPath(root);
    std::set<std::pair<dev_t, ino_t>> entered;
    std::vector<std::string> pending = {root};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0) {
            // A folder gone since its parent was listed is no failure; one that cannot be
            // reached (deeper than a path can name, say) is.
            if (errno != ENOENT && unreadable)
                unreadable(folder, errno);
            continue;
        }
        if (!entered.emplace(info.st_dev, info.st_ino).second)
            continue;
        visit(folder);
        int error = 0;
        auto children = ListFolders(folder, error);
        if (error != 0 && unreadable)
            unreadable(folder, error);
        // Depth first, in name order: push in reverse so the first name comes out first.
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (child->second && !IsInside(RealPath(child->first), realRoot))
                continue;
            pending.push_back(child->first);
        }
    }
}

bool FolderTree::HoldsPictures(const std::string& directory) {
    std::unique_ptr<DIR, CloseDirectory> handle(::opendir(directory.c_str()));
    if (!handle)
        return false;
    while (const dirent* entry = ::readdir(handle.get())) {
        if (DirectoryScan::IsPictureName(entry->d_name))
            return true;
    }
    return false;
}
