#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace fixtures {

// The time of the pictures MakeMixedThumbnailDirectory writes.
inline constexpr std::time_t kMixedImageTime = 1'600'000'000;
// A base name whose "<base>_THUMB100.jpg" would be longer than a file name can be.
const std::string& TooLongBaseName();

// Makes (or makes again) in the directory: good pictures, undecodable ones with stale
// thumbnails, a picture whose name leaves no room for its thumbnails' names, a read-only stale
// thumbnail, and two pictures sharing their base name.
void MakeMixedThumbnailDirectory(const std::string& directory);

// Every file of THUMB100 and THUMB400 by "THUMB100/name", with its bytes.
std::map<std::string, std::vector<std::uint8_t>> ReadThumbnailFiles(const std::string& directory);

// `count` pictures that take a while each (one large JPEG under many names), so that their
// thumbnail work is far from done when it is stopped.
void MakeSlowPictures(const std::string& directory, int count);
// After the thumbnail work of MakeSlowPictures' `count` pictures was stopped: it stopped before
// the end, every thumbnail written is whole, and no temporary file is left.
void ExpectStoppedWhole(const std::string& directory, int count);

} // namespace fixtures
