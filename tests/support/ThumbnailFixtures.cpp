/*
 * Builds directories of pictures for thumbnail tests and inspects what the work left in them. The
 * mixed directory puts ordinary and troublesome cases side by side, with fixed file times so that
 * stale thumbnails are older than their pictures. The slow pictures belong with
 * ExpectStoppedWhole, which must get the same directory and count.
 */
#include "support/ThumbnailFixtures.h"

#include "pictures/CPicture.h"
#include "support/DecodeCheck.h"
#include "support/Fixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fixtures {

namespace fs = std::filesystem;

const std::string& TooLongBaseName() {
    // With ".jpg" the name is 249 characters and fits the usual limit of 255; with "_THUMB100.jpg"
    // it is 245 + 13 = 258 and does not.
    static const std::string name(245, 'g');
    return name;
}

void MakeMixedThumbnailDirectory(const std::string& directory) {
    const auto file = [&](const std::string& name) { return directory + "/" + name; };
    // Clears the thumbnails of an earlier call, including the read-only one, which could otherwise
    // not be written again below.
    fs::remove_all(file(CPicture::kThumb100));
    fs::remove_all(file(CPicture::kThumb400));
    ::mkdir(file(CPicture::kThumb100).c_str(), 0777);
    ::mkdir(file(CPicture::kThumb400).c_str(), 0777);
    // Sizes vary from picture to picture, from 64x48 at i = 0 to 248x60 at i = 23.
    for (int i = 0; i < 24; ++i) {
        const std::string name = "good" + std::to_string(i);
        WriteJpeg(file(name + ".jpg"), 64 + 8 * i, 48 + 4 * (i % 5));
        SetMTime(file(name + ".jpg"), kMixedImageTime);
    }
    for (int i = 0; i < 6; ++i) {
        const std::string name = "bad" + std::to_string(i);
        WriteFile(file(name + ".jpg"), std::string("not a picture"));
        SetMTime(file(name + ".jpg"), kMixedImageTime);
        for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
            const std::string thumb = file(std::string(kind) + "/" + name + "_" + kind + ".jpg");
            WriteFile(thumb, std::string("old"));
            // Ten seconds older than the picture, which makes the thumbnail stale.
            SetMTime(thumb, kMixedImageTime - 10);
        }
    }
    WriteJpeg(file("ro.jpg"), 80, 60);
    SetMTime(file("ro.jpg"), kMixedImageTime);
    const std::string readOnly = file("THUMB100/ro_THUMB100.jpg");
    WriteFile(readOnly, std::string("old"));
    SetMTime(readOnly, kMixedImageTime - 10);
    MakeReadOnly(readOnly);
    // Both twins have the base name "twin", so both lead to the thumbnail name twin_THUMB100.jpg.
    WriteJpeg(file("twin.jpg"), 90, 60);
    WriteSimpleGif(file("twin.gif"), 60, 90);
    SetMTime(file("twin.jpg"), kMixedImageTime);
    SetMTime(file("twin.gif"), kMixedImageTime);
    WriteJpeg(file(TooLongBaseName() + ".jpg"), 40, 30);
}

std::map<std::string, std::vector<std::uint8_t>> ReadThumbnailFiles(const std::string& directory) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
        const fs::path thumbs = fs::path(directory) / kind;
        // A missing thumbnail directory adds no entries and is no error.
        if (!fs::is_directory(thumbs))
            continue;
        for (const auto& entry : fs::directory_iterator(thumbs))
            files[std::string(kind) + "/" + entry.path().filename().string()] =
                ReadFile(entry.path().string());
    }
    return files;
}

// Encodes the JPEG once and hard-links it under the other names, which saves time and space. The
// directory must not hold those names yet, as create_hard_link throws if one exists.
void MakeSlowPictures(const std::string& directory, int count) {
    const std::string first = directory + "/p0.jpg";
    WriteJpeg(first, 2400, 1800);
    for (int i = 1; i < count; ++i)
        fs::create_hard_link(first, directory + "/p" + std::to_string(i) + ".jpg");
}

void ExpectStoppedWhole(const std::string& directory, int count) {
    const auto written = ReadThumbnailFiles(directory);
    // Finished work would leave two thumbnails a picture, so for 10 pictures fewer than 20 files
    // must be there.
    EXPECT_LT(written.size(), 2u * static_cast<std::size_t>(count))
        << "the work should have stopped early";
    for (const auto& [name, bytes] : written)
        EXPECT_TRUE(decodecheck::DecodeJpegWhole(bytes)) << name << " is cut short";
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".vel-")) << entry.path();
}

} // namespace fixtures
