#include "catalogue/FolderFollower.h"

#include "catalogue/CompanionFiles.h"
#include "catalogue/DirectoryScan.h"
#include "catalogue/DocumentContent.h"
#include "catalogue/DocumentEvent.h"
#include "catalogue/EmbeddedDescriptions.h"
#include "catalogue/ThumbnailWork.h"
#include "framework/CDocument.h"
#include "framework/PathNames.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"

#include <memory>
#include <set>
#include <sys/stat.h>

namespace {

// A picture is a regular file, or a link to one that is not another user's planted one, as the
// scan takes them.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !IsPlantedLink(path);
}

} // namespace

FolderFollower::FolderFollower(DocumentContent& content, ThumbnailWork& thumbnails,
                               CDocument& document)
    : m_content(content), m_thumbnails(thumbnails), m_document(document) {}

void FolderFollower::NoteOwnWrite(const CPicture& picture) {
    if (const std::optional<FileStamp> stamp = FileStamp::Of(picture.GetFullPath()))
        m_ownWrites[picture.GetImageName()] = *stamp;
}

bool FolderFollower::Follow(const std::vector<std::string>& names, const Renames& renames,
                            Failures& failures) {
    std::unordered_map<std::string, int> slotOfName;
    for (int slot = 0; slot < m_content.GetSlotCount(); ++slot) {
        if (const CPicture* picture = m_content.Get(slot))
            slotOfName.emplace(picture->GetImageName(), slot);
    }
    // A picture a file manager renamed must not lose its words: the picture under the new name
    // takes them, and the next save keeps them.
    std::unordered_map<std::string, const CPicture*> carried;
    for (const auto& [from, to] : renames) {
        const auto known = slotOfName.find(from);
        if (known != slotOfName.end() && !slotOfName.contains(to) &&
            !IsRegularFile(JoinPath(m_content.GetDirectory(), from)))
            carried[to] = m_content.Get(known->second);
    }
    // A pair's second file is no picture of its own; one that went leaves the pair.
    std::unordered_map<std::string, CPicture*> companionOf;
    for (CPicture* picture : m_content.GetPictures()) {
        if (picture->GetCompanion())
            companionOf.emplace(picture->GetCompanionName(), picture);
    }
    std::vector<std::string> added;
    std::vector<int> gone;
    std::vector<int> written;
    for (const std::string& name : std::set<std::string>(names.begin(), names.end())) {
        if (!DirectoryScan::IsPictureName(name) || name.find('/') != std::string::npos)
            continue;
        const std::string path = JoinPath(m_content.GetDirectory(), name);
        const bool onDisk = IsRegularFile(path);
        if (const auto pair = companionOf.find(name); pair != companionOf.end()) {
            if (!onDisk)
                pair->second->SetCompanion(std::nullopt);
            continue;
        }
        const auto known = slotOfName.find(name);
        if (known == slotOfName.end()) {
            if (onDisk)
                added.push_back(path);
        } else if (!onDisk) {
            gone.push_back(known->second);
        } else if (const auto own = m_ownWrites.find(name);
                   own == m_ownWrites.end() || FileStamp::Of(path) != own->second) {
            written.push_back(known->second);
        }
    }
    // The words of the pictures that leave, before they go.
    std::unordered_map<std::string, std::pair<std::string, PictureTags>> words;
    for (const auto& [to, picture] : carried)
        words[to] = {picture->GetDescription(), picture->GetTags()};
    for (const int slot : gone)
        RemovePicture(slot, failures);
    std::vector<CPicture*> joining;
    for (const CompanionFiles::Item& item : CompanionFiles::Join(added, m_content.GetPictures())) {
        const std::string& path = item.path;
        const auto found = words.find(FileNameOf(path));
        auto picture = std::make_unique<CPicture>(
            path, found == words.end() ? std::string() : found->second.first,
            CPicture::Thumbnails::Defer);
        picture->SetCompanion(item.companion);
        if (found != words.end())
            picture->SetTags(found->second.second);
        m_thumbnails.JoinSharedBaseName(*picture, failures);
        joining.push_back(picture.get());
        m_content.Add(std::move(picture));
    }
    const int first = m_content.GetSlotCount() - static_cast<int>(joining.size());
    EmbeddedDescriptions::ReadIn(joining, m_content.GetPictures());
    for (int slot = first; slot < m_content.GetSlotCount(); ++slot)
        m_document.UpdateAllViews(nullptr, {PictureAdded{*m_content.Get(slot), slot}});
    m_thumbnails.SortOut(first);
    // Made again only when no longer right, so a file that was merely touched costs nothing.
    std::vector<int> stale;
    for (const int slot : written) {
        if (!m_content.Get(slot)->AreThumbnailsFresh()) {
            m_thumbnails.Hold(slot);
            stale.push_back(slot);
        }
    }
    m_thumbnails.Queue(std::move(stale));
    return !gone.empty() || !added.empty();
}

bool FolderFollower::Refresh(const Renames& renames, Failures& failures) {
    std::vector<std::string> names;
    for (const std::string& path : DirectoryScan::FindPictureFiles(m_content.GetDirectory()))
        names.push_back(FileNameOf(path));
    for (const CPicture* picture : m_content.GetPictures())
        names.push_back(picture->GetImageName());
    // Looked at by hand: Vel's own writes too.
    m_ownWrites.clear();
    return Follow(names, renames, failures);
}

void FolderFollower::RemovePicture(int slot, Failures& failures) {
    CPicture* picture = m_content.Get(slot);
    m_thumbnails.Hold(slot);
    m_document.UpdateAllViews(nullptr, {PictureDeleted{*picture, slot}});
    m_ownWrites.erase(picture->GetImageName());
    const std::unique_ptr<CPicture> leaving = m_content.Take(slot);
    // Left behind, they would pass for fresh the thumbnails of a picture of that name to come,
    // and keep the base name from a picture that shares it.
    leaving->DeleteThumbnails();
    m_thumbnails.PromoteAfterLeaving(*leaving, failures);
}
