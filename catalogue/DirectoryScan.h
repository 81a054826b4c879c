#pragma once

#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "pictures/CPicture.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Finds the pictures of one catalogue directory and makes their records. Listing and making are
// apart so that the thumbnail work of many pictures is spread over worker threads (records made
// with Thumbnails::Defer, then ThumbnailScheduler) without touching the rules of which entries
// are pictures or in what order they come.
class DirectoryScan {
public:
    // The endings of picture names, lower case: JPEG, GIF, PNG, WebP, HEIF, AVIF, JPEG XL, then
    // the camera RAWs, then the videos. The order is also the one in which pictures sharing a
    // base name claim it (SharedBaseNames): a RAW comes after every other picture type and a
    // video after every picture, so IMG_1.CR3 beside IMG_1.JPG, and IMG_1.MOV beside IMG_1.HEIC,
    // are stored under their whole file names.
    static constexpr std::string_view kPictureExtensions[] = {
        ".jpg", ".jpeg", ".jpe", ".jfif", ".gif", ".png", ".webp", ".heic", ".heif",
        ".hif", ".avif", ".jxl", ".cr2",  ".cr3", ".crw", ".nef",  ".nrw",  ".arw",
        ".srf", ".sr2",  ".orf", ".rw2",  ".raf", ".pef", ".dng",  ".srw",  ".x3f",
        ".3fr", ".iiq",  ".erf", ".kdc",  ".dcr", ".mos", ".mrw",  ".rwl",  ".mp4",
        ".mov", ".m4v",  ".mkv", ".webm", ".avi", ".3gp", ".mts",  ".m2ts"};
    // Names ending in one of the picture extensions in any case (".jpg" itself included).
    // Directories are judged by their name like files. The name only chooses what is listed:
    // what a file holds is told from its content.
    static bool IsPictureName(std::string_view name);
    // Full paths of the directory's pictures: regular files (or links to them) with a picture's
    // name, in the order the directory gives them; empty when it cannot be read.
    static std::vector<std::string> FindPictureFiles(const std::string& directory);

    using Receive = std::function<void(std::unique_ptr<CPicture> picture, int done, int total)>;
    // Makes one record per path, in order, each with an empty description, and hands each over
    // in order as soon as its thumbnails are up to date (Update: on ThumbnailScheduler's
    // workers; messages are shown on this thread, in order, each text once per scan). The
    // monitor is called on this thread while the work goes on; when it returns false the
    // pictures not yet begun are handed over without their thumbnail work. False when cancelled.
    static bool MakePictures(const std::vector<std::string>& paths, CPicture::Thumbnails thumbnails,
                             const Receive& receive,
                             const ThumbnailScheduler::Monitor& monitor = {});
};
