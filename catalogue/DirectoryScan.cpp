#include "catalogue/DirectoryScan.h"

#include <dirent.h>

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

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

} // namespace

bool DirectoryScan::IsPictureName(std::string_view name) {
    return EndsWithIgnoringCase(name, ".jpg") || EndsWithIgnoringCase(name, ".gif");
}

std::string DirectoryScan::TrimDirectory(std::string directory) {
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    return directory;
}

std::string DirectoryScan::JoinPath(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

std::vector<std::string> DirectoryScan::FindPictureFiles(const std::string& directory) {
    std::vector<std::string> paths;
    if (directory.empty())
        return paths;
    std::unique_ptr<DIR, CloseDirectory> handle(::opendir(directory.c_str()));
    if (!handle)
        return paths;
    while (const dirent* entry = ::readdir(handle.get())) {
        if (IsPictureName(entry->d_name))
            paths.push_back(JoinPath(directory, entry->d_name));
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
    if (thumbnails == CPicture::Thumbnails::Defer) {
        for (int index = 0; index < total; ++index)
            receive(std::move(pictures[static_cast<std::size_t>(index)]), index + 1, total);
        return true;
    }
    return ThumbnailScheduler::Run(
        work,
        [&](int index) {
            receive(std::move(pictures[static_cast<std::size_t>(index)]), index + 1, total);
        },
        monitor);
}
