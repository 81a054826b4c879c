#pragma once

#include "pictures/CPicture.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Finds the pictures of one catalogue directory and makes their records. Listing and making are
// apart so that the thumbnail work of many pictures can later be spread over worker threads
// (records made with Thumbnails::Defer, then UpdateThumbnails each) without touching the rules of
// which entries are pictures or in what order they come.
class DirectoryScan {
public:
    // Names ending in .jpg or .gif in any case; a name of fewer than four characters never
    // matches. Directories are judged by their name like files.
    static bool IsPictureName(std::string_view name);
    // Without trailing "/", except the root "/", which stays.
    static std::string TrimDirectory(std::string directory);
    // The directory and the name with exactly one "/" between them.
    static std::string JoinPath(const std::string& directory, const std::string& name);
    // Full paths of the directory's picture entries, in the order the directory gives them;
    // empty when it cannot be read.
    static std::vector<std::string> FindPictureFiles(const std::string& directory);

    using Receive = std::function<void(std::unique_ptr<CPicture> picture, int done, int total)>;
    // Makes one record per path, in order, each with an empty description, and hands each over
    // as soon as it is made.
    static void MakePictures(const std::vector<std::string>& paths, CPicture::Thumbnails thumbnails,
                             const Receive& receive);
};
