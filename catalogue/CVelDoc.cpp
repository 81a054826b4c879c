#include "catalogue/CVelDoc.h"

#include "catalogue/CatalogueLock.h"
#include "catalogue/CatalogueReader.h"
#include "catalogue/CatalogueWriter.h"
#include "catalogue/CompanionFiles.h"
#include "catalogue/DebugLog.h"
#include "catalogue/DirectoryScan.h"
#include "catalogue/DocumentPropertiesEdit.h"
#include "catalogue/EmbeddedDescriptions.h"
#include "catalogue/GalleryPage.h"
#include "catalogue/IDirectoryChooser.h"
#include "catalogue/IPropertiesDialogs.h"
#include "catalogue/PictureIndex.h"
#include "catalogue/PictureInfoEdit.h"
#include "catalogue/PictureOrder.h"
#include "catalogue/PromptRecorder.h"
#include "catalogue/SharedBaseNames.h"
#include "catalogue/TagEdit.h"
#include "catalogue/TrashEdit.h"
#include "catalogue/TurnEdit.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/AtomicFile.h"
#include "pictures/FileOperations.h"
#include "pictures/ThumbnailPlace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <future>
#include <malloc.h>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

namespace {

// The names a picture has after a rename to the base name, stored by its whole file name or not.
CatalogueEntry NamesAfterRename(const CPicture& picture, const std::string& newBaseName,
                                bool storedByImageName) {
    const std::string imageName = newBaseName + picture.GetExtension();
    const std::string storedName = storedByImageName ? imageName : newBaseName;
    return {storedName,
            {},
            imageName,
            CPicture::ThumbPathOf(CPicture::kThumb100, storedName),
            CPicture::ThumbPathOf(CPicture::kThumb400, storedName),
            {}};
}

bool SameNames(const CatalogueEntry& left, const CatalogueEntry& right) {
    return left.fileName == right.fileName && left.imageName == right.imageName &&
           left.thumb100 == right.thumb100 && left.thumb400 == right.thumb400;
}

// A picture is a regular file, or a link to one that is not another user's planted one, as the
// scan takes them.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !IsPlantedLink(path);
}

// Shows the prompts raised while a lock was held, once it is let go: a box left open must not
// keep every other writer waiting.
void ShowHeldBack(const PromptRecorder& messages) {
    for (const PromptRecorder::Message& message : messages.GetMessages())
        ShowPrompt(message.text, message.buttons);
}

} // namespace

namespace {

std::atomic<bool> g_bWriteDescriptionsOnSave{false};

} // namespace

CVelDoc::CVelDoc() = default;

CVelDoc::~CVelDoc() {
    // Workers still busy would tell a companion that is gone.
    m_pThumbnails.reset();
}

CPicture* CVelDoc::FindFirst(const std::function<bool(const CPicture&)>& matches) const {
    const auto found = std::ranges::find_if(
        m_pictures, [&matches](const auto& picture) { return picture && matches(*picture); });
    return found == m_pictures.end() ? nullptr : found->get();
}

CPicture* CVelDoc::FindPicture(const std::string& storedName) const {
    return FindFirst(
        [&](const CPicture& picture) { return picture.GetStoredName() == storedName; });
}

CPicture* CVelDoc::FindImage(const std::string& imageName) const {
    return FindFirst([&](const CPicture& picture) { return picture.GetImageName() == imageName; });
}

int CVelDoc::FindSlot(const CPicture* pPicture) const {
    if (!pPicture)
        return -1;
    for (std::size_t slot = 0; slot < m_pictures.size(); ++slot) {
        if (m_pictures[slot].get() == pPicture)
            return static_cast<int>(slot);
    }
    return -1;
}

void CVelDoc::AddPicture(std::unique_ptr<CPicture> pPicture) {
    m_pictures.push_back(std::move(pPicture));
}

void CVelDoc::DeletePicture(CPicture* pPicture, CView* pSender) {
    const int slot = FindSlot(pPicture);
    if (slot < 0)
        return;
    HoldThumbnails(slot);
    CPictureHint hint(pPicture, slot);
    UpdateAllViews(pSender, HINT_PICTURE_DELETED, &hint);
    const std::unique_ptr<CPicture> leaving = std::move(m_pictures[static_cast<std::size_t>(slot)]);
    leaving->DeleteFiles();
    PromoteAfterLeaving(*leaving);
    // A change no undo reaches: what was undone before it is not made again over it.
    if (!m_bReplaying) {
        m_history.EndRedo();
        HistoryChanged();
    }
}

CVelDoc::TrashResult CVelDoc::TrashPictures(const std::vector<CPicture*>& pictures,
                                            CView* pSender) {
    TrashResult result;
    for (CPicture* picture : pictures) {
        const int slot = FindSlot(picture);
        if (slot < 0)
            continue;
        const bool held = HoldThumbnails(slot);
        Trash::Outcome outcome = picture->MoveToTrash();
        if (outcome.status == Trash::Status::NoTrash)
            result.withoutTrash.push_back(picture);
        if (outcome.status != Trash::Status::Moved) {
            if (held)
                QueueThumbnails({slot});
            continue;
        }
        CPictureHint hint(picture, slot);
        UpdateAllViews(pSender, HINT_PICTURE_DELETED, &hint);
        const std::unique_ptr<CPicture> leaving =
            std::move(m_pictures[static_cast<std::size_t>(slot)]);
        PromoteAfterLeaving(*leaving);
        result.trashed.push_back({slot, std::move(outcome.entry)});
    }
    if (!result.trashed.empty())
        Record(std::make_unique<TrashEdit>(result.trashed));
    return result;
}

CPicture* CVelDoc::RestorePicture(const TrashEntry& entry, int slot) {
    auto picture = std::make_unique<CPicture>(entry.originalPath, entry.description,
                                              CPicture::Thumbnails::Defer);
    CPicture* restored = picture.get();
    restored->SetTags(entry.tags);
    // Its names as it will have them, for the entry saved before the file comes back.
    restored->SetStoredByImageName(SharedBaseNames::IsPreceded(
        restored->GetBaseName(), restored->GetExtension(), GetPictures(), restored));
    if (!RestoreWithCatalogue(entry, *restored))
        return nullptr;
    restored->SetCompanion(CompanionFiles::RestoreFromTrash(entry));
    JoinSharedBaseName(*restored);
    restored->UpdateThumbnails();
    if (slot >= 0 && slot < GetPictureCount() && !m_pictures[static_cast<std::size_t>(slot)]) {
        m_pictures[static_cast<std::size_t>(slot)] = std::move(picture);
    } else {
        slot = GetPictureCount();
        AddPicture(std::move(picture));
    }
    CPictureHint hint(restored, slot);
    UpdateAllViews(nullptr, HINT_PICTURE_ADDED, &hint);
    SetModifiedFlag(true);
    return restored;
}

void CVelDoc::JoinSharedBaseName(CPicture& joining) {
    const std::string& baseName = joining.GetBaseName();
    const std::string& extension = joining.GetExtension();
    for (int slot = 0; slot < GetPictureCount(); ++slot) {
        CPicture* other = GetPicture(slot);
        if (!other || other->GetBaseName() != baseName || other->IsStoredByImageName() ||
            !SharedBaseNames::ComesFirst(baseName, extension, other->GetBaseName(),
                                         other->GetExtension()))
            continue;
        const bool held = HoldThumbnails(slot);
        other->MoveThumbnails(true);
        if (held)
            QueueThumbnails({slot});
    }
    joining.SetStoredByImageName(
        SharedBaseNames::IsPreceded(baseName, extension, GetPictures(), &joining));
}

bool CVelDoc::RestoreWithCatalogue(const TrashEntry& entry, const CPicture& restored) {
    CatalogueLock lock = CatalogueLock::Acquire(m_strDirectory);
    if (lock.GaveUp())
        return false;
    const std::string path = GetCatalogueFilePath();
    std::optional<CatalogueContent> disk;
    if ((!entry.description.empty() || !entry.tags.IsEmpty()) &&
        CheckFolderWritable(m_strDirectory) != kFolderReadOnly && EntryExists(path)) {
        int code = 0;
        std::string reason;
        disk = CatalogueReader::Parse(path, code, reason);
    }
    // Before the file comes back, its words go into pictures.xml, which passes over an entry
    // whose file is not there: a restore killed after the file came back and before the save
    // would otherwise leave the picture without its words, which left the Trash with it.
    int saveCode = 0;
    if (disk) {
        CatalogueContent bridge = *disk;
        const CatalogueEntry names = CatalogueEntry::Of(restored);
        const auto stale =
            std::find_if(bridge.pictures.begin(), bridge.pictures.end(),
                         [&](const CatalogueEntry& e) { return e.imageName == names.imageName; });
        // A catalogue that still holds the words, as after a delete whose save failed, needs
        // no save, which a full disk would refuse.
        if (stale != bridge.pictures.end() && *stale == names)
            disk.reset();
        else if (stale != bridge.pictures.end())
            *stale = names;
        else
            bridge.pictures.push_back(names);
        if (disk)
            saveCode = SaveCatalogue(path, bridge);
    }
    const int code = saveCode != 0 ? saveCode : Trash::Restore(entry);
    // The old state stays: the file as it was before.
    if (code != 0 && saveCode == 0 && disk)
        SaveCatalogue(path, *disk);
    lock.Release();
    if (code == 0)
        return true;
    std::string message =
        Fill(Tr("Could not restore file from the Trash: %1"), entry.originalPath) + "\n\n";
    if (saveCode != 0) {
        message += Fill(Tr("Could not save file: %1"), path) + "\n\n";
        AppendFileErrorText(message, saveCode);
    } else if (code == ENOENT && !Trash::IsInTrash(entry)) {
        message += Tr(Trash::kEntryGone);
    } else {
        AppendFileErrorText(message, code);
    }
    ShowPrompt(message);
    return false;
}

bool CVelDoc::RenamePicture(CPicture* pPicture, const std::string& newBaseName) {
    bool renamed = false;
    const std::vector<int> held = HoldForRename(pPicture, newBaseName);
    // A name that is refused is refused before anything is written.
    if (pPicture->CheckNewBaseName(newBaseName) != 0) {
        renamed = MoveFilesForRename(pPicture, newBaseName);
    } else {
        CatalogueLock lock = CatalogueLock::Acquire(m_strDirectory);
        if (!lock.GaveUp()) {
            PromptRecorder messages;
            {
                const ScopedThreadPrompt recording(messages);
                renamed = RenameWithCatalogue(pPicture, newBaseName);
            }
            lock.Release();
            ShowHeldBack(messages);
        }
    }
    QueueThumbnails(held);
    UpdateAllViews(nullptr, HINT_PICTURE_NAME_CHANGED, pPicture);
    return renamed;
}

void CVelDoc::DescribePicture(CPicture* pPicture, const std::string& description) {
    const int slot = FindSlot(pPicture);
    if (slot < 0 || description == pPicture->GetDescription())
        return;
    const PictureInfoEdit::State before{pPicture->GetDescription(), pPicture->GetBaseName()};
    pPicture->SetDescription(description);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, HINT_PICTURE_DESCRIBED, pPicture);
    Record(std::make_unique<PictureInfoEdit>(slot, before,
                                             PictureInfoEdit::State{description, before.baseName},
                                             pPicture->GetFullPath()));
}

int CVelDoc::TagPictures(const std::vector<int>& slots,
                         const std::function<PictureTags(PictureTags)>& change,
                         const std::string& name) {
    std::vector<TagEdit::Change> changes;
    std::vector<std::pair<int, PictureTags>> tags;
    for (const int slot : std::set<int>(slots.begin(), slots.end())) {
        const CPicture* picture = GetPictureInSlot(slot);
        if (!picture)
            continue;
        PictureTags after = change(picture->GetTags());
        if (after == picture->GetTags())
            continue;
        changes.push_back({slot, picture->GetTags(), after, picture->GetFullPath()});
        tags.emplace_back(slot, std::move(after));
    }
    if (changes.empty())
        return 0;
    SetPictureTags(tags);
    const int changed = static_cast<int>(changes.size());
    Record(std::make_unique<TagEdit>(name, std::move(changes)));
    return changed;
}

void CVelDoc::SetPictureTags(const std::vector<std::pair<int, PictureTags>>& tags) {
    for (const auto& [slot, pictureTags] : tags) {
        if (CPicture* picture = GetPictureInSlot(slot))
            picture->SetTags(pictureTags);
    }
    SetModifiedFlag(true);
    // Once for the whole selection: a hint per picture has each view look for its row, so a
    // selection of all of a big catalogue would cost the square of its size.
    UpdateAllViews(nullptr, HINT_PICTURES_TAGGED, nullptr);
}

void CVelDoc::SetProperties(const std::string& name, const std::string& description) {
    const bool renamed = name != m_strName;
    m_strName = name;
    m_strDescription = description;
    SetModifiedFlag(true);
    // The caption shows the name, also when the catalogue was modified already.
    if (renamed)
        Changed();
}

bool CVelDoc::Undo() {
    return Replay(&UndoHistory::Undo);
}

bool CVelDoc::Redo() {
    return Replay(&UndoHistory::Redo);
}

bool CVelDoc::Replay(bool (UndoHistory::*step)(CVelDoc&)) {
    m_bReplaying = true;
    const bool done = (m_history.*step)(*this);
    m_bReplaying = false;
    HistoryChanged();
    return done;
}

void CVelDoc::Record(std::unique_ptr<UndoableEdit> edit) {
    if (m_bReplaying)
        return;
    if (m_pGathering) {
        m_pGathering->Add(std::move(edit));
        return;
    }
    m_history.Record(std::move(edit));
    HistoryChanged();
}

void CVelDoc::HistoryChanged() {
    Changed();
}

bool CVelDoc::RenameWithCatalogue(CPicture* pPicture, const std::string& newBaseName) {
    const std::string path = GetCatalogueFilePath();
    std::optional<CatalogueContent> disk;
    if (EntryExists(path)) {
        int code = 0;
        std::string reason;
        disk = CatalogueReader::Parse(path, code, reason);
    }
    // Without a file that can be read there are no words on disk to lose: the document keeps
    // its own for its next save.
    if (!disk)
        return MoveFilesForRename(pPicture, newBaseName);

    const std::string oldBaseName = pPicture->GetBaseName();
    const std::string oldPath = pPicture->GetFullPath();
    const std::string newPath = pPicture->GetDirectory() + newBaseName + pPicture->GetExtension();
    const auto reportSaveFailure = [&](int code) {
        std::string message = Fill(Tr("Could not rename file '%1' to '%2'"), oldPath, newPath) +
                              "\n\n" + Fill(Tr("Could not save file: %1"), path) + "\n\n";
        AppendFileErrorText(message, code);
        ShowPrompt(message);
    };

    // The entries of the file by the pictures they describe, under the names before the move.
    const std::vector<CPicture*> described = PictureIndex(*this).Match(disk->pictures);
    std::unordered_map<const CPicture*, CatalogueEntry> namesBefore;
    for (const CPicture* picture : described) {
        if (picture)
            namesBefore.try_emplace(picture, CatalogueEntry::Of(*picture));
    }

    // Before anything moves, the picture's words go under its new names too. A reader passes
    // over the entry whose file is not there, so a kill before, during or after the move leaves
    // the words with the picture under whichever name it has.
    CatalogueContent bridge = *disk;
    const CatalogueEntry newNames =
        NamesAfterRename(*pPicture, newBaseName,
                         SharedBaseNames::IsPreceded(newBaseName, pPicture->GetExtension(),
                                                     GetPictures(), pPicture));
    for (std::size_t i = 0; i < described.size(); ++i) {
        if (described[i] != pPicture)
            continue;
        CatalogueEntry entry = newNames;
        entry.description = disk->pictures[i].description;
        entry.tags = disk->pictures[i].tags;
        bridge.pictures.push_back(std::move(entry));
    }
    const bool bridged = bridge.pictures.size() != disk->pictures.size();
    if (bridged) {
        if (const int code = SaveCatalogue(path, bridge)) {
            reportSaveFailure(code);
            return false;
        }
    }

    if (!MoveFilesForRename(pPicture, newBaseName)) {
        // The old state stays: the file as it was before.
        if (bridged)
            SaveCatalogue(path, *disk);
        return false;
    }

    // Then the file as it was, each picture whose names changed (this one, and those whose
    // stored names moved with it) under its new names only.
    CatalogueContent renamed = *disk;
    bool changed = false;
    for (std::size_t i = 0; i < described.size(); ++i) {
        if (!described[i])
            continue;
        CatalogueEntry now = CatalogueEntry::Of(*described[i]);
        if (SameNames(now, namesBefore.at(described[i])))
            continue;
        now.description = renamed.pictures[i].description;
        now.tags = renamed.pictures[i].tags;
        renamed.pictures[i] = std::move(now);
        changed = true;
    }
    if (!changed)
        return true;
    if (const int code = SaveCatalogue(path, renamed)) {
        // The file still knows the words under both names; the picture goes back to the one
        // its last whole save gave it.
        MoveFilesForRename(pPicture, oldBaseName);
        reportSaveFailure(code);
        return false;
    }
    return true;
}

std::vector<int> CVelDoc::HoldForRename(CPicture* pPicture, const std::string& newBaseName) {
    // The thumbnails of every picture of either base name may move (SharedBaseNames).
    const std::string oldBaseName = pPicture->GetBaseName();
    std::vector<int> held;
    for (int slot = 0; m_pThumbnails && slot < GetPictureCount(); ++slot) {
        CPicture* picture = GetPicture(slot);
        if (!picture || (picture != pPicture && picture->GetBaseName() != oldBaseName &&
                         picture->GetBaseName() != newBaseName))
            continue;
        if (!HoldThumbnails(slot))
            continue;
        if (picture != pPicture) {
            held.push_back(slot);
            continue;
        }
        // Made now, as the scan would have made them: the rename takes the thumbnails along,
        // and a picture renamed without them is told that they are missing.
        picture->UpdateThumbnails();
        CPictureHint hint(picture, slot);
        UpdateAllViews(nullptr, HINT_THUMBNAIL_MADE, &hint);
    }
    return held;
}

void CVelDoc::PromoteAfterLeaving(const CPicture& leaving) {
    // An image the file system kept, or thumbnails it kept, still hold the base name's files.
    if (EntryExists(leaving.GetFullPath()) ||
        EntryExists(leaving.GetThumbFullPath(CPicture::kThumb100)) ||
        EntryExists(leaving.GetThumbFullPath(CPicture::kThumb400)))
        return;
    const std::string& baseName = leaving.GetBaseName();
    int first = -1;
    for (int slot = 0; slot < GetPictureCount(); ++slot) {
        const CPicture* picture = GetPicture(slot);
        if (picture && picture->GetBaseName() == baseName &&
            (first < 0 || SharedBaseNames::ComesFirst(baseName, picture->GetExtension(), baseName,
                                                      GetPicture(first)->GetExtension())))
            first = slot;
    }
    // Left under its whole file name, the next scan would make the base name's thumbnails again
    // and leave the picture's own behind for good.
    if (first < 0 || !GetPicture(first)->IsStoredByImageName())
        return;
    const bool held = HoldThumbnails(first);
    GetPicture(first)->MoveThumbnails(false);
    if (held)
        QueueThumbnails({first});
}

bool CVelDoc::HoldThumbnails(int slot) {
    if (!m_pThumbnails)
        return false;
    const bool queued = m_pThumbnails->Withdraw(slot);
    // Made under the old names: taken now, before the names change.
    TakeMadeThumbnails();
    return queued;
}

void CVelDoc::SetCompanion(std::unique_ptr<ICatalogueCompanion> companion,
                           BackgroundThumbnails::Maker maker) {
    m_pThumbnails.reset();
    m_pCompanion = std::move(companion);
    if (m_pCompanion)
        m_pThumbnails = std::make_unique<BackgroundThumbnails>(
            [this] { m_pCompanion->OnThumbnailWork(); }, std::move(maker));
}

int CVelDoc::TakeMadeThumbnails() {
    if (!m_pThumbnails)
        return 0;
    const std::vector<BackgroundThumbnails::Made> made = m_pThumbnails->TakeMade();
    for (const BackgroundThumbnails::Made& one : made) {
        CPicture* picture = GetPictureInSlot(one.slot);
        if (!picture)
            continue;
        if (!one.listBitmapPath.empty() &&
            one.listBitmapPath == picture->GetThumbFullPath(CPicture::kThumb100))
            picture->NoteListBitmap(one.listBitmapPath);
        CPictureHint hint(picture, one.slot);
        UpdateAllViews(nullptr, HINT_THUMBNAIL_MADE, &hint);
    }
    return static_cast<int>(made.size());
}

void CVelDoc::QueueThumbnails(std::vector<int> slots) {
    if (!m_pThumbnails)
        return;
    std::erase_if(slots, [this](int slot) { return !GetPictureInSlot(slot); });
    if (slots.empty())
        return;
    // Pictures writing the same thumbnail files (a.jpg and a.gif) are made in slot order, as a
    // scan makes them.
    std::ranges::sort(slots);
    std::vector<CPicture*> pictures;
    for (const int slot : slots)
        pictures.push_back(GetPicture(slot));
    std::unordered_map<int, int> after;
    const std::vector<int> earlier = ThumbnailScheduler::EarlierWithSameFiles(pictures);
    for (std::size_t index = 0; index < slots.size(); ++index) {
        if (earlier[index] >= 0)
            after[slots[index]] = slots[static_cast<std::size_t>(earlier[index])];
    }
    std::ranges::stable_sort(slots, [this](int left, int right) {
        return PictureOrder::ComparePictures(GetPicture(left), GetPicture(right)) < 0;
    });
    for (const int slot : slots) {
        const auto earlier = after.find(slot);
        m_pThumbnails->Queue(slot, *GetPicture(slot),
                             earlier == after.end() ? -1 : earlier->second);
    }
    m_pCompanion->OnThumbnailWork();
}

void CVelDoc::PrioritiseThumbnails(std::vector<int> visible, std::vector<int> near) {
    if (m_pThumbnails)
        m_pThumbnails->Prioritise(std::move(visible), std::move(near));
}

void CVelDoc::StopThumbnails() {
    if (!m_pThumbnails)
        return;
    m_pThumbnails->Stop();
    m_pCompanion->OnThumbnailWork();
}

void CVelDoc::FinishThumbnails() {
    if (!m_pThumbnails)
        return;
    m_pThumbnails->WaitUntilIdle();
    TakeMadeThumbnails();
    m_pThumbnails->ShowMessages();
}

void CVelDoc::NoteOwnWrite(const CPicture& picture) {
    if (const std::optional<FileStamp> stamp = FileStamp::Of(picture.GetFullPath()))
        m_ownWrites[picture.GetImageName()] = *stamp;
}

bool CVelDoc::FollowFolder(const std::vector<std::string>& names, const Renames& renames) {
    std::unordered_map<std::string, int> slotOfName;
    for (int slot = 0; slot < GetPictureCount(); ++slot) {
        if (const CPicture* picture = GetPicture(slot))
            slotOfName.emplace(picture->GetImageName(), slot);
    }
    // A picture a file manager renamed must not lose its words: the picture under the new name
    // takes them, and the next save keeps them.
    std::unordered_map<std::string, const CPicture*> carried;
    for (const auto& [from, to] : renames) {
        const auto known = slotOfName.find(from);
        if (known != slotOfName.end() && !slotOfName.contains(to) &&
            !IsRegularFile(JoinPath(m_strDirectory, from)))
            carried[to] = GetPicture(known->second);
    }
    // A pair's second file is no picture of its own; one that went leaves the pair.
    std::unordered_map<std::string, CPicture*> companionOf;
    for (CPicture* picture : GetPictures()) {
        if (picture->GetCompanion())
            companionOf.emplace(picture->GetCompanionName(), picture);
    }
    std::vector<std::string> added;
    std::vector<int> gone;
    std::vector<int> written;
    for (const std::string& name : std::set<std::string>(names.begin(), names.end())) {
        if (!DirectoryScan::IsPictureName(name) || name.find('/') != std::string::npos)
            continue;
        const std::string path = JoinPath(m_strDirectory, name);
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
        RemovePicture(slot);
    std::vector<CPicture*> joining;
    for (const CompanionFiles::Item& item : CompanionFiles::Join(added, GetPictures())) {
        const std::string& path = item.path;
        const auto found = words.find(FileNameOf(path));
        auto picture = std::make_unique<CPicture>(
            path, found == words.end() ? std::string() : found->second.first,
            CPicture::Thumbnails::Defer);
        picture->SetCompanion(item.companion);
        if (found != words.end())
            picture->SetTags(found->second.second);
        JoinSharedBaseName(*picture);
        joining.push_back(picture.get());
        AddPicture(std::move(picture));
    }
    const int first = GetPictureCount() - static_cast<int>(joining.size());
    ReadInDescriptions(joining);
    for (int slot = first; slot < GetPictureCount(); ++slot) {
        CPictureHint hint(GetPicture(slot), slot);
        UpdateAllViews(nullptr, HINT_PICTURE_ADDED, &hint);
    }
    SortOutThumbnails(first);
    // Made again only when no longer right, so a file that was merely touched costs nothing.
    std::vector<int> stale;
    for (const int slot : written) {
        if (!GetPicture(slot)->AreThumbnailsFresh()) {
            HoldThumbnails(slot);
            stale.push_back(slot);
        }
    }
    QueueThumbnails(std::move(stale));
    if (gone.empty() && added.empty())
        return false;
    SetModifiedFlag(true);
    return true;
}

bool CVelDoc::RefreshFolder(const Renames& renames) {
    std::vector<std::string> names;
    for (const std::string& path : DirectoryScan::FindPictureFiles(m_strDirectory))
        names.push_back(FileNameOf(path));
    for (const CPicture* picture : GetPictures())
        names.push_back(picture->GetImageName());
    // Looked at by hand: Vel's own writes too.
    m_ownWrites.clear();
    return FollowFolder(names, renames);
}

void CVelDoc::RemovePicture(int slot) {
    CPicture* picture = GetPicture(slot);
    HoldThumbnails(slot);
    CPictureHint hint(picture, slot);
    UpdateAllViews(nullptr, HINT_PICTURE_DELETED, &hint);
    m_ownWrites.erase(picture->GetImageName());
    const std::unique_ptr<CPicture> leaving = std::move(m_pictures[static_cast<std::size_t>(slot)]);
    // Left behind, they would pass for fresh the thumbnails of a picture of that name to come,
    // and keep the base name from a picture that shares it.
    leaving->DeleteThumbnails();
    PromoteAfterLeaving(*leaving);
}

void CVelDoc::SortOutThumbnails(int first) {
    const int count = GetPictureCount();
    if (first >= count)
        return;
    std::vector<CPicture*> pictures;
    for (int slot = first; slot < count; ++slot)
        pictures.push_back(GetPicture(slot));
    std::vector<int> stale;
    for (const std::size_t index : ThumbnailScheduler::NoteFreshFindStale(pictures))
        stale.push_back(first + static_cast<int>(index));
    QueueThumbnails(std::move(stale));
}

bool CVelDoc::MoveFilesForRename(CPicture* pPicture, const std::string& newBaseName) {
    const std::vector<CPicture*> pictures = GetPictures();
    const std::string oldBaseName = pPicture->GetBaseName();
    const std::string& extension = pPicture->GetExtension();
    // The stored names after the rename: the picture joins the pictures of its new base name
    // (and may come before one of them) and leaves those of its old one (one of which may then
    // come first).
    std::vector<CPicture*> displaced;
    std::vector<CPicture*> promoted;
    for (CPicture* other : pictures) {
        if (!other || other == pPicture)
            continue;
        if (other->GetBaseName() == newBaseName && !other->IsStoredByImageName() &&
            SharedBaseNames::ComesFirst(newBaseName, extension, other->GetBaseName(),
                                        other->GetExtension()))
            displaced.push_back(other);
        else if (other->GetBaseName() == oldBaseName && other->IsStoredByImageName() &&
                 !SharedBaseNames::IsPreceded(other->GetBaseName(), other->GetExtension(), pictures,
                                              pPicture))
            promoted.push_back(other);
    }
    const bool storedByImageName =
        SharedBaseNames::IsPreceded(newBaseName, extension, pictures, pPicture);
    // Thumbnail names are taken in turn: the displaced picture frees the names this one takes,
    // which frees the names the promoted one takes.
    for (CPicture* other : displaced)
        other->MoveThumbnails(true);
    if (!pPicture->Rename(newBaseName, storedByImageName)) {
        for (CPicture* other : displaced)
            other->MoveThumbnails(false);
        return false;
    }
    for (CPicture* other : promoted)
        other->MoveThumbnails(false);
    return true;
}

bool CVelDoc::ChooseDirectory() {
    m_strDirectory.clear();
    IDirectoryChooser* chooser = GetDirectoryChooser();
    if (!chooser)
        return false;
    const std::optional<std::string> chosen = chooser->ChooseDirectory();
    if (!chosen || chosen->empty() || !IsDirectory(*chosen))
        return false;
    m_strDirectory = AbsolutePath(*chosen);
    return true;
}

void CVelDoc::ScanDirectory() {
    m_strDirectory = TrimDirectory(m_strDirectory);
    // One look at the folder for all its pictures, and one notice, not a message per picture.
    const std::string thumbnailRoot = ThumbnailPlace::Decide(m_strDirectory);
    if (m_scanThumbnails == CPicture::Thumbnails::Update &&
        ThumbnailPlace::IsInCache(thumbnailRoot, m_strDirectory))
        ShowNotice(Fill(Tr("The folder %1 is read-only: its thumbnails are kept in %2."),
                        m_strDirectory, TrimDirectory(thumbnailRoot)));
    // Clearing leftovers reads three folders of up to 100,000 names each; the listing and the
    // thumbnail checks need none of it.
    std::future<void> clearing;
    if (m_scanThumbnails == CPicture::Thumbnails::Update)
        clearing = std::async(std::launch::async, [&] { RemoveLeftovers(thumbnailRoot); });
    if (m_pCompanion)
        m_pCompanion->OnScanStarting(m_strDirectory);
    const bool background = m_pThumbnails && m_scanThumbnails == CPicture::Thumbnails::Update;
    const int first = GetPictureCount();
    std::vector<CompanionFiles::Item> items =
        CompanionFiles::Pair(DirectoryScan::FindPictureFiles(m_strDirectory));
    std::vector<std::string> paths;
    for (const CompanionFiles::Item& item : items)
        paths.push_back(item.path);
    m_bScanCompleted = DirectoryScan::MakePictures(
        paths, background ? CPicture::Thumbnails::Defer : m_scanThumbnails,
        [this, &items](std::unique_ptr<CPicture> picture, int done, int total) {
            picture->SetCompanion(items[static_cast<std::size_t>(done - 1)].companion);
            AddPicture(std::move(picture));
            if (m_scanProgress)
                m_scanProgress(done, total);
        },
        m_scanMonitor);
    if (clearing.valid())
        clearing.get();
    if (background)
        SortOutThumbnails(first);
    SetTitle(m_strDirectory);
}

void CVelDoc::RemoveLeftovers(const std::string& thumbnailRoot) const {
    AtomicFile::RemoveLeftovers(m_strDirectory);
    // Not through a thumbnail folder that is another user's link leading elsewhere.
    for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
        const std::string folder = thumbnailRoot + kind;
        if (CheckFolderLink(folder, thumbnailRoot) == 0)
            AtomicFile::RemoveLeftovers(folder);
    }
}

bool CVelDoc::LoadCatalogue(const std::string& path) {
    const std::string fullPath = AbsolutePath(path);
    m_strDirectory = DirectoryOf(fullPath);
    // The file is read while the folder is listed: at 100,000 pictures each takes about a third
    // of a second, and neither needs the other until the descriptions meet their pictures.
    int code = 0;
    std::string reason;
    std::future<const CatalogueContent*> reading =
        std::async(std::launch::async, [&] { return m_diskCache.Parse(fullPath, code, reason); });
    ScanDirectory();
    const CatalogueContent* content = reading.get();
    // The tree was built and freed on the reading thread, whose heap glibc keeps for that thread
    // to use again: a window of 100,000 pictures stayed 100 MB larger for as long as it was open.
    ::malloc_trim(0);
    std::vector<CPicture*> unnamed;
    const bool read = CatalogueReader::Take(fullPath, content, reason, *this, &unnamed);
    ReadInDescriptions(unnamed);
    m_merge.Remember(*this);
    return read;
}

std::vector<CPicture*> CVelDoc::GetPictures() const {
    std::vector<CPicture*> pictures;
    pictures.reserve(m_pictures.size());
    for (const auto& picture : m_pictures) {
        if (picture)
            pictures.push_back(picture.get());
    }
    return pictures;
}

void CVelDoc::ReadInDescriptions(const std::vector<CPicture*>& joining) {
    EmbeddedDescriptions::ReadIn(joining, GetPictures());
}

int CVelDoc::SaveCatalogue(const std::string& path) {
    return SaveCatalogue(path, CatalogueContent::Of(*this));
}

int CVelDoc::SaveCatalogue(const std::string& path, const CatalogueContent& content) {
    const std::optional<std::string> text = CatalogueWriter::Serialise(content);
    if (!text)
        return ENOMEM;
    const int code = AtomicFile::Write(path, *text);
    if (code != 0) {
        LogCallFailed("AtomicFile::Write(path, text)",
                      debuglog::kErrnoBase + static_cast<std::uint32_t>(code));
        return code;
    }
    DebugLog("DOM saved to: %s\n", path.c_str());
    return 0;
}

std::string CVelDoc::GetDisplayName() const {
    return m_strName.empty() ? m_strDirectory : m_strName;
}

std::string CVelDoc::GetSaveQuestionName() const {
    if (m_strDirectory.empty())
        return CDocument::GetSaveQuestionName();
    return m_strName.empty() ? m_strDirectory : Fill(Tr("\"%1\" in %2"), m_strName, m_strDirectory);
}

std::string CVelDoc::GetCatalogueFilePath() const {
    return JoinPath(m_strDirectory, kCatalogueFileName);
}

EmbeddedDescriptions::WriteSummary CVelDoc::WriteDescriptionsIntoPictures() {
    const std::vector<CPicture*> pictures = GetPictures();
    if (!m_pCompanion)
        return EmbeddedDescriptions::WriteOut(pictures);
    // The pictures these writes change are Vel's own writes: following the folder passes them
    // over.
    std::vector<std::optional<FileStamp>> before;
    before.reserve(pictures.size());
    for (const CPicture* picture : pictures)
        before.push_back(picture->GetDescription().empty() && picture->GetTags().IsEmpty()
                             ? std::nullopt
                             : FileStamp::Of(picture->GetFullPath()));
    const EmbeddedDescriptions::WriteSummary summary = EmbeddedDescriptions::WriteOut(pictures);
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        if (before[k] && FileStamp::Of(pictures[k]->GetFullPath()) != before[k])
            NoteOwnWrite(*pictures[k]);
    }
    return summary;
}

void CVelDoc::SetWriteDescriptionsOnSave(bool write) {
    g_bWriteDescriptionsOnSave.store(write);
}

bool CVelDoc::GetWriteDescriptionsOnSave() {
    return g_bWriteDescriptionsOnSave.load();
}

void CVelDoc::EditProperties() {
    IPropertiesDialogs* dialogs = GetPropertiesDialogs();
    if (!dialogs)
        return;
    const DocumentPropertiesEdit::State before{m_strName, m_strDescription};
    std::string name = m_strName;
    std::string description = m_strDescription;
    if (!dialogs->ShowDocumentProperties(name, description))
        return;
    SetProperties(name, description);
    if (name != before.name || description != before.description)
        Record(std::make_unique<DocumentPropertiesEdit>(
            before, DocumentPropertiesEdit::State{name, description}));
}

void CVelDoc::EditPictureInfo(CPicture* pPicture) {
    IPropertiesDialogs* dialogs = GetPropertiesDialogs();
    if (!dialogs || FindSlot(pPicture) < 0)
        return;
    ImageInfoFields fields;
    fields.description = pPicture->GetDescription();
    fields.fileName = pPicture->GetBaseName();
    fields.pPicture = pPicture;
    if (!dialogs->ShowImageInformation(fields))
        return;
    const PictureInfoEdit::State before{pPicture->GetDescription(), pPicture->GetBaseName()};
    SetModifiedFlag(true);
    pPicture->SetDescription(fields.description);
    if (fields.fileName != pPicture->GetBaseName())
        RenamePicture(pPicture, fields.fileName);
    // One edit, whatever of the two changed: the rename as it came out (a refused one is none).
    const PictureInfoEdit::State after{pPicture->GetDescription(), pPicture->GetBaseName()};
    if (after.description != before.description || after.baseName != before.baseName)
        Record(std::make_unique<PictureInfoEdit>(FindSlot(pPicture), before, after,
                                                 pPicture->GetFullPath()));
}

bool CVelDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return false;
    m_bOwnsCatalogueFile = false;
    if (!ChooseDirectory())
        return false;
    ScanDirectory();
    ReadInDescriptions(GetPictures());
    m_merge.Remember(*this);
    return true;
}

bool CVelDoc::OnOpenDocument(const std::string& path) {
    CDocument::OnOpenDocument(path);
    m_bCatalogueFileRead = LoadCatalogue(path);
    // A file that was no catalogue (a picture, a text file) gave nothing to save in place of the
    // directory's own pictures.xml, which was never read: a save over it asks first instead of
    // dropping its descriptions.
    m_bOwnsCatalogueFile = m_bCatalogueFileRead ||
                           std::filesystem::path(AbsolutePath(path)).lexically_normal() ==
                               std::filesystem::path(GetCatalogueFilePath()).lexically_normal();
    return true;
}

bool CVelDoc::DoSave(const std::string&, bool) {
    const std::string path = GetCatalogueFilePath();
    // A folder without its owner-write bit is read-only to Vel, root or not: its thumbnails
    // went to the cache, and its catalogue file is refused plainly. (The system itself refuses
    // a read-only file system or a folder of another user's, in the same words.)
    const bool readOnly = CheckFolderWritable(m_strDirectory) == kFolderReadOnly;
    // Set once the user has agreed to replace a file this document cannot merge with.
    bool replace = false;
    int code = readOnly ? kFolderReadOnly : 0;
    std::vector<CPicture*> fromDisk;
    while (!readOnly) {
        CatalogueLock lock = CatalogueLock::Acquire(m_strDirectory);
        if (lock.GaveUp())
            return false;
        const CatalogueContent* disk = nullptr;
        if (EntryExists(path)) {
            std::string reason;
            disk = m_diskCache.Parse(path, code, reason);
            // A catalogue made with New must not silently replace a catalogue file someone else
            // wrote, nor a document drop a file it can no longer read. The question is asked
            // with the lock let go: a box left open must not keep every other writer waiting.
            if (!replace && (!m_bOwnsCatalogueFile || !disk)) {
                lock.Release();
                const std::string question =
                    !m_bOwnsCatalogueFile
                        ? Fill(Tr("The directory already holds a catalogue file:\n%1\n\nReplace "
                                  "it?"),
                               path)
                        : Fill(Tr("The catalogue file %1 was changed by another program and "
                                  "cannot be read: %2\n\nReplace it?"),
                               path, reason);
                if (ShowPrompt(question, PromptButtons::YesNo) != PromptAnswer::Yes)
                    return false;
                replace = true;
                continue;
            }
        }
        const CatalogueContent content =
            disk && !replace ? m_merge.Merge(*disk, *this, &fromDisk) : CatalogueContent::Of(*this);
        code = SaveCatalogue(path, content);
        if (code == 0)
            m_merge.Remember(*this);
        break;
    }
    // The words another program saved meanwhile are the document's now: the views show them.
    for (CPicture* picture : fromDisk)
        UpdateAllViews(nullptr, HINT_PICTURE_DESCRIBED, picture);
    if (code != 0) {
        std::string message = Fill(Tr("Could not save file: %1"), path) + "\n\n";
        AppendFileErrorText(message, code);
        ShowPrompt(message);
        return false;
    }
    m_bOwnsCatalogueFile = true;
    SetPathName(path);
    SetTitle(m_strDirectory);
    SetModifiedFlag(false);
    // The catalogue is saved whatever becomes of the page or the pictures; a failure there has
    // been told.
    if (m_updatesWebPage && m_updatesWebPage(m_strDirectory))
        GalleryPage::UpdateIfPublished(*this);
    if (GetWriteDescriptionsOnSave())
        WriteDescriptionsIntoPictures();
    return true;
}

bool CVelDoc::TransformPicture(CPicture* pPicture, Transformation transformation,
                               TurnReversal* reversal) {
    TurnReversal made;
    const int slot = TurnHeld(pPicture, [&](CPicture& picture) {
        return picture.SaveTransformed(transformation, &made);
    });
    if (slot < 0)
        return false;
    const std::string path = pPicture->GetFullPath();
    if (const std::optional<FileStamp> stamp = FileStamp::Of(path))
        Record(std::make_unique<TurnEdit>(slot, made, *stamp, path));
    if (reversal)
        *reversal = std::move(made);
    return true;
}

int CVelDoc::TransformPictures(const std::vector<CPicture*>& pictures,
                               Transformation transformation) {
    PromptRecorder refusals;
    int turned = 0;
    m_pGathering = std::make_unique<EditGroup>();
    {
        const ScopedThreadPrompt recording(refusals);
        for (CPicture* picture : pictures)
            turned += TransformPicture(picture, transformation) ? 1 : 0;
    }
    std::unique_ptr<EditGroup> group = std::move(m_pGathering);
    if (!group->IsEmpty())
        Record(std::move(group));
    const std::vector<PromptRecorder::Message>& messages = refusals.GetMessages();
    if (messages.size() == 1) {
        ShowPrompt(messages.front().text);
    } else if (!messages.empty()) {
        // Two or more of two or more: the plural either way.
        std::string text = Fill(Tr("%1 of the %2 pictures were not turned; the others were."),
                                std::to_string(messages.size()), std::to_string(pictures.size()));
        for (const PromptRecorder::Message& message : messages)
            text += "\n\n" + message.text;
        ShowPrompt(text);
    }
    return turned;
}

bool CVelDoc::TurnPictureBack(CPicture* pPicture, const TurnReversal& reversal) {
    return TurnHeld(pPicture,
                    [&](CPicture& picture) { return picture.SaveTurnedBack(reversal); }) >= 0;
}

int CVelDoc::TurnHeld(CPicture* pPicture, const std::function<bool(CPicture&)>& turn) {
    const int slot = FindSlot(pPicture);
    if (slot < 0)
        return -1;
    const bool held = HoldThumbnails(slot);
    const bool turned = TurnHoldingLock(*pPicture, turn);
    // Whatever became of the turn, its thumbnails are judged anew.
    if (held)
        QueueThumbnails({slot});
    return turned ? slot : -1;
}

bool CVelDoc::TurnHoldingLock(CPicture& picture, const std::function<bool(CPicture&)>& turn) {
    CatalogueLock lock = CatalogueLock::Acquire(picture.GetDirectory());
    if (lock.GaveUp())
        return false;
    PromptRecorder messages;
    bool turned = false;
    {
        const ScopedThreadPrompt recording(messages);
        turned = turn(picture);
    }
    lock.Release();
    ShowHeldBack(messages);
    if (!turned)
        return false;
    NoteOwnWrite(picture);
    UpdateAllViews(nullptr, HINT_PICTURE_TURNED, &picture);
    return true;
}

void CVelDoc::DeleteContents() {
    // The work stops within one picture's time, and what is under way is finished, so no
    // thumbnail is left half written.
    if (m_pThumbnails)
        m_pThumbnails->Cancel();
    m_pictures.clear();
    // The edits named these pictures by slot: with the slots gone, nothing is left to undo.
    if (!m_history.CanUndo() && !m_history.CanRedo())
        return;
    m_history.Clear();
    HistoryChanged();
}
