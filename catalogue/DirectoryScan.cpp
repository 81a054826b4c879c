#include "catalogue/DirectoryScan.h"

#include "catalogue/SharedBaseNames.h"
#include "framework/PathNames.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size())
        return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const auto c = static_cast<unsigned char>(tail[i]);
        const auto lower = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
        if (lower != static_cast<unsigned char>(suffix[i]))
            return false;
    }
    return true;
}

// Only a regular file, or a link to one, is a picture: a pipe named x.jpg would make every read
// of it wait forever, and a folder or a device is no picture either. The entry's own type saves
// a stat for nearly every name; stat (not lstat) follows a link to what it leads to.
bool IsRegularFile(const dirent& entry, const std::string& path) {
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

} // namespace

bool DirectoryScan::IsPictureName(std::string_view name) {
    return std::ranges::any_of(kPictureExtensions, [name](std::string_view extension) {
        return EndsWithIgnoringCase(name, extension);
    });
}

std::vector<std::string> DirectoryScan::FindPictureFiles(const std::string& directory) {
    std::vector<std::string> paths;
    if (directory.empty())
        return paths;
    std::unique_ptr<DIR, CloseDirectory> handle(::opendir(directory.c_str()));
    if (!handle)
        return paths;
    while (const dirent* entry = ::readdir(handle.get())) {
        if (!IsPictureName(entry->d_name))
            continue;
        std::string path = JoinPath(directory, entry->d_name);
        if (IsRegularFile(*entry, path) && (entry->d_type == DT_REG || !IsPlantedLink(path)))
            paths.push_back(std::move(path));
    }
    return paths;
}

bool DirectoryScan::MakePictures(const std::vector<std::string>& paths,
                                 CPicture::Thumbnails thumbnails, const Receive& receive,
                                 const ThumbnailScheduler::Monitor& monitor) {
    const int total = static_cast<int>(paths.size());
    std::vector<std::unique_ptr<CPicture>> pictures;
    std::vector<CPicture*> work;
    pictures.reserve(paths.size());
    work.reserve(paths.size());
    for (const std::string& path : paths) {
        pictures.push_back(std::make_unique<CPicture>(path, "", CPicture::Thumbnails::Defer));
        work.push_back(pictures.back().get());
    }
    // Before any thumbnail is made: pictures sharing a base name get thumbnails of their own.
    SharedBaseNames::Assign(work);
    if (thumbnails == CPicture::Thumbnails::Defer) {
        for (int index = 0; index < total; ++index)
            receive(std::move(pictures[static_cast<std::size_t>(index)]), index + 1, total);
        return true;
    }
    std::vector<CPicture*> stale;
    std::vector<int> staleSlot;
    for (const std::size_t index : ThumbnailScheduler::NoteFreshFindStale(work)) {
        stale.push_back(work[index]);
        staleSlot.push_back(static_cast<int>(index));
    }
    // Received in list order, whichever pictures needed work.
    int received = 0;
    const auto receiveUpTo = [&](int end) {
        for (; received < end; ++received)
            receive(std::move(pictures[static_cast<std::size_t>(received)]), received + 1, total);
    };
    const int freshCount = total - static_cast<int>(stale.size());
    const bool completed = ThumbnailScheduler::Run(
        stale, [&](int index) { receiveUpTo(staleSlot[static_cast<std::size_t>(index)] + 1); },
        [&](int done, int) { return !monitor || monitor(freshCount + done, total); });
    receiveUpTo(total);
    return completed;
}
