/*
 * Folds files of one directory and base name into catalogue items of a still and its companion.
 * Pair groups the paths, PairGroup picks the companions within a group, and CompanionOf judges one
 * still against one candidate. Join and RestoreFromTrash put their own questions through Pair as
 * well, so the grouping rules live in one place. The RAW switch is the only state kept between
 * calls.
 */
#include "catalogue/CompanionFiles.h"

#include "catalogue/SharedBaseNames.h"
#include "framework/PathNames.h"
#include "pictures/CPicture.h"
#include "pictures/ImageFormats.h"
#include "pictures/files/Trash.h"
#include "pictures/metadata/LivePhotoIdentifier.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <string_view>

namespace {

// Atomic, so the setting can change on one thread while another pairs files. It is read anew for
// each RAW comparison, so a change during Pair can affect the comparisons still to come.
std::atomic<bool> g_pairRaw{true};

struct SplitName {
    std::string directory;
    std::string baseName;
    std::string extension;
};

// Cuts at the last dot, and the extension keeps it: "a.b.CR3" gives "a.b" and ".CR3". A name
// without a dot has an empty extension, and ".jpg" has an empty base name.
SplitName Split(const std::string& path) {
    const std::string name = FileNameOf(path);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return {DirectoryOf(path), name, {}};
    return {DirectoryOf(path), name.substr(0, dot), name.substr(dot)};
}

// The size test comes first, as it guards the three indexes. The casts matter because tolower is
// undefined for negative char values.
bool IsMovName(std::string_view extension) {
    return extension.size() == 4 && extension[0] == '.' &&
           std::tolower(static_cast<unsigned char>(extension[1])) == 'm' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'o' &&
           std::tolower(static_cast<unsigned char>(extension[3])) == 'v';
}

// The companion the candidate would be to the still, told from both files' content.
std::optional<Companion> CompanionOf(const std::string& still, ImageFormat stillFormat,
                                     const std::string& candidate) {
    const std::string extension = Split(candidate).extension;
    // A candidate named .mov is decided in this branch alone and never reaches the RAW test below,
    // whatever it contains.
    if (IsMovName(extension)) {
        if (stillFormat != ImageFormat::Jpeg && stillFormat != ImageFormat::Heif)
            return std::nullopt;
        if (ImageFormats::SniffFile(candidate) != ImageFormat::Video)
            return std::nullopt;
        const auto stillIdentifier = LivePhotoIdentifier::OfStill(still);
        // The test for a missing identifier must stay: without it, a still and a video that both
        // have none could compare equal and be paired.
        if (!stillIdentifier || stillIdentifier != LivePhotoIdentifier::OfVideo(candidate))
            return std::nullopt;
        return Companion{Companion::Kind::LiveVideo, extension};
    }
    // Only a JPEG takes a RAW; a HEIF still beside one leaves both as items of their own.
    if (!g_pairRaw || stillFormat != ImageFormat::Jpeg ||
        ImageFormats::SniffFile(candidate) != ImageFormat::Raw)
        return std::nullopt;
    return Companion{Companion::Kind::Raw, extension};
}

// Of the paths sharing one base name, which are companions of which: each still (the first by
// the base name's rule first) takes at most one, a Live Photo's video before a RAW.
void PairGroup(std::vector<std::size_t> members, const std::vector<std::string>& paths,
               std::vector<std::optional<Companion>>& companions, std::vector<bool>& taken) {
    // Sorting the indexes rather than the paths keeps them valid for companions and taken, which
    // are indexed by position in the whole listing.
    std::ranges::sort(members, [&](std::size_t left, std::size_t right) {
        const SplitName a = Split(paths[left]);
        const SplitName b = Split(paths[right]);
        return SharedBaseNames::ComesFirst(a.baseName, a.extension, b.baseName, b.extension);
    });
    for (const std::size_t still : members) {
        if (taken[still])
            continue;
        const ImageFormat format = ImageFormats::SniffFile(paths[still]);
        if (format != ImageFormat::Jpeg && format != ImageFormat::Heif)
            continue;
        // The video first: a Live Photo's pair is the stronger claim.
        std::vector<std::size_t> candidates;
        for (const std::size_t other : members) {
            // Leaves out the still itself, files another still has claimed and stills that already
            // have a companion, so no file ends up in two pairs.
            if (other != still && !taken[other] && !companions[other])
                candidates.push_back(other);
        }
        // Stable, so videos and RAWs each keep the order of the sort. With IMG_1.JPG, IMG_1.CR3
        // and IMG_1.MOV the video is tried first; if its identifier matches, the CR3 stays an item
        // of its own, otherwise the CR3 is tried next.
        std::stable_partition(candidates.begin(), candidates.end(), [&](std::size_t other) {
            return IsMovName(Split(paths[other]).extension);
        });
        for (const std::size_t other : candidates) {
            if (auto companion = CompanionOf(paths[still], format, paths[other])) {
                companions[still] = std::move(companion);
                taken[other] = true;
                break;
            }
        }
    }
}

} // namespace

void CompanionFiles::SetPairRaw(bool pair) {
    g_pairRaw = pair;
}

bool CompanionFiles::GetPairRaw() {
    return g_pairRaw;
}

std::vector<CompanionFiles::Item> CompanionFiles::Pair(const std::vector<std::string>& paths) {
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> groups;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        const SplitName name = Split(paths[index]);
        // The directory is part of the key, so equal names in different folders stay apart. Base
        // names must match exactly, case included.
        groups[{name.directory, name.baseName}].push_back(index);
    }
    std::vector<std::optional<Companion>> companions(paths.size());
    std::vector<bool> taken(paths.size(), false);
    for (auto& [name, members] : groups) {
        // A file alone under its base name cannot be paired, so it is never opened here. The group
        // may be moved from because groups is not used again.
        if (members.size() > 1)
            PairGroup(std::move(members), paths, companions, taken);
    }
    std::vector<Item> items;
    items.reserve(paths.size());
    for (std::size_t index = 0; index < paths.size(); ++index) {
        // Walks the input rather than the groups to keep the caller's order: B.CR3, A.JPG, B.JPG
        // become A.JPG, then B.JPG with its RAW.
        if (!taken[index])
            items.push_back({paths[index], std::move(companions[index])});
    }
    return items;
}

std::vector<CompanionFiles::Item> CompanionFiles::Join(const std::vector<std::string>& paths,
                                                       const std::vector<CPicture*>& listed) {
    std::vector<Item> items;
    for (Item& item : Pair(paths)) {
        const SplitName name = Split(item.path);
        // The cheap tests come first, because the inner Pair may read both files; it runs only for
        // a listed picture of the same base name that has no companion yet.
        const auto still = std::ranges::find_if(listed, [&](const CPicture* picture) {
            return picture && !picture->GetCompanion() && !item.companion &&
                   picture->GetBaseName() == name.baseName &&
                   Pair({picture->GetFullPath(), item.path}).size() == 1;
        });
        if (still == listed.end()) {
            items.push_back(std::move(item));
            continue;
        }
        const ImageFormat format = ImageFormats::SniffFile((*still)->GetFullPath());
        (*still)->SetCompanion(CompanionOf((*still)->GetFullPath(), format, item.path));
    }
    return items;
}

std::optional<Companion> CompanionFiles::RestoreFromTrash(const TrashEntry& entry) {
    if (entry.companion.empty())
        return std::nullopt;
    const std::optional<TrashEntry> companion = Trash::FindNewest(entry.companion);
    if (!companion || Trash::Restore(*companion) != 0)
        return std::nullopt;
    // Judged afresh from the files, so the picture must already be back at originalPath. If RAW
    // pairing was switched off meanwhile, Pair returns two items: the RAW file is restored, but
    // the result is nullopt.
    const auto items = Pair({entry.originalPath, entry.companion});
    return items.size() == 1 ? items.front().companion : std::nullopt;
}
