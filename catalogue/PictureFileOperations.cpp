#include "catalogue/PictureFileOperations.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/CatalogueContent.h"
#include "catalogue/CompanionFiles.h"
#include "catalogue/DocumentContent.h"
#include "catalogue/DocumentEvent.h"
#include "catalogue/FolderFollower.h"
#include "catalogue/SharedBaseNames.h"
#include "catalogue/ThumbnailWork.h"
#include "catalogue/questions/PromptRecorder.h"
#include "catalogue/search/PictureIndex.h"
#include "catalogue/storage/CatalogueLock.h"
#include "catalogue/storage/CatalogueReader.h"
#include "framework/Failures.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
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

// Shows the prompts raised while a lock was held, once it is let go: a box left open must not
// keep every other writer waiting.
void ShowHeldBack(const PromptRecorder& messages) {
    for (const PromptRecorder::Message& message : messages.GetMessages())
        ShowPrompt(message.text, message.buttons);
}

// The messages a picture's file operation raised, as failures on its path, for the caller to show.
void AddRecorded(const PromptRecorder& messages, const std::string& path, Failures& failures) {
    for (const PromptRecorder::Message& message : messages.GetMessages())
        failures.Add({message.text, path, 0});
}

} // namespace

PictureFileOperations::PictureFileOperations(CVelDoc& document, DocumentContent& content,
                                             ThumbnailWork& thumbnails, FolderFollower& follower)
    : m_document(document), m_content(content), m_thumbnails(thumbnails), m_follower(follower) {}

bool PictureFileOperations::Delete(CPicture* pPicture, CView* pSender, Failures& failures) {
    const int slot = m_content.FindSlot(pPicture);
    if (slot < 0)
        return false;
    m_thumbnails.Hold(slot);
    m_document.UpdateAllViews(pSender, {PictureDeleted{*pPicture, slot}});
    const std::unique_ptr<CPicture> leaving = m_content.Take(slot);
    // Its files' messages come first, as they were raised, then the thumbnails'.
    PromptRecorder messages;
    {
        const ScopedThreadPrompt recording(messages);
        leaving->DeleteFiles();
    }
    AddRecorded(messages, leaving->GetFullPath(), failures);
    m_thumbnails.PromoteAfterLeaving(*leaving, failures);
    return true;
}

PictureFileOperations::TrashResult
PictureFileOperations::MoveToTrash(const std::vector<CPicture*>& pictures, CView* pSender) {
    TrashResult result;
    for (CPicture* picture : pictures) {
        const int slot = m_content.FindSlot(picture);
        if (slot < 0)
            continue;
        const bool held = m_thumbnails.Hold(slot);
        // Kept in the result, so that a selection's messages keep the order they were raised in.
        PromptRecorder messages;
        Trash::Outcome outcome;
        {
            const ScopedThreadPrompt recording(messages);
            outcome = picture->MoveToTrash();
        }
        AddRecorded(messages, picture->GetFullPath(), result.failures);
        if (outcome.status == Trash::Status::NoTrash)
            result.withoutTrash.push_back(picture);
        if (outcome.status != Trash::Status::Moved) {
            if (held)
                m_thumbnails.Queue({slot});
            continue;
        }
        m_document.UpdateAllViews(pSender, {PictureDeleted{*picture, slot}});
        const std::unique_ptr<CPicture> leaving = m_content.Take(slot);
        m_thumbnails.PromoteAfterLeaving(*leaving, result.failures);
        result.trashed.push_back({slot, std::move(outcome.entry)});
    }
    return result;
}

CPicture* PictureFileOperations::Restore(const TrashEntry& entry, int slot, Failures& failures) {
    auto picture = std::make_unique<CPicture>(entry.originalPath, entry.description,
                                              CPicture::Thumbnails::Defer);
    CPicture* restored = picture.get();
    restored->SetTags(entry.tags);
    // Its names as it will have them, for the entry saved before the file comes back.
    restored->SetStoredByImageName(SharedBaseNames::IsPreceded(
        restored->GetBaseName(), restored->GetExtension(), m_content.GetPictures(), restored));
    if (!RestoreWithCatalogue(entry, *restored, failures))
        return nullptr;
    restored->SetCompanion(CompanionFiles::RestoreFromTrash(entry));
    m_thumbnails.JoinSharedBaseName(*restored, failures);
    restored->UpdateThumbnails();
    slot = m_content.Put(std::move(picture), slot);
    m_document.UpdateAllViews(nullptr, {PictureAdded{*restored, slot}});
    return restored;
}

bool PictureFileOperations::RestoreWithCatalogue(const TrashEntry& entry, const CPicture& restored,
                                                 Failures& failures) {
    CatalogueLock lock = CatalogueLock::Acquire(m_content.GetDirectory());
    if (lock.GaveUp())
        return false;
    const std::string path = m_document.GetCatalogueFilePath();
    std::optional<CatalogueContent> disk;
    if ((!entry.description.empty() || !entry.tags.IsEmpty()) &&
        CheckFolderWritable(m_content.GetDirectory()) != kFolderReadOnly && EntryExists(path)) {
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
            saveCode = CVelDoc::SaveCatalogue(path, bridge);
    }
    const int code = saveCode != 0 ? saveCode : Trash::Restore(entry);
    // The old state stays: the file as it was before.
    if (code != 0 && saveCode == 0 && disk)
        CVelDoc::SaveCatalogue(path, *disk);
    lock.Release();
    if (code == 0)
        return true;
    std::string message =
        Fill(Tr("Could not restore file from the Trash: %1"), entry.originalPath) + "\n\n";
    if (saveCode != 0) {
        message += Fill(Tr("Could not save file: %1"), path) + "\n\n";
        AppendFileErrorText(message, saveCode);
        failures.Add({std::move(message), path, saveCode});
    } else if (code == ENOENT && !Trash::IsInTrash(entry)) {
        message += Tr(Trash::kEntryGone);
        failures.Add({std::move(message), entry.originalPath, 0});
    } else {
        AppendFileErrorText(message, code);
        failures.Add({std::move(message), entry.originalPath, code});
    }
    return false;
}

bool PictureFileOperations::Rename(CPicture* pPicture, const std::string& newBaseName,
                                   Failures& failures) {
    const std::string oldBaseName = pPicture->GetBaseName();
    bool renamed = false;
    const std::vector<int> held = m_thumbnails.HoldForRename(pPicture, newBaseName);
    // A name that is refused is refused before anything is written.
    if (pPicture->CheckNewBaseName(newBaseName) != 0) {
        renamed = MoveFilesForRename(pPicture, newBaseName, failures);
    } else {
        CatalogueLock lock = CatalogueLock::Acquire(m_content.GetDirectory());
        if (!lock.GaveUp()) {
            PromptRecorder messages;
            {
                const ScopedThreadPrompt recording(messages);
                renamed = RenameWithCatalogue(pPicture, newBaseName, failures);
            }
            lock.Release();
            ShowHeldBack(messages);
        }
    }
    m_thumbnails.Queue(held);
    m_document.UpdateAllViews(nullptr, {PictureNameChanged{*pPicture, m_content.FindSlot(pPicture),
                                                           oldBaseName, pPicture->GetBaseName()}});
    return renamed;
}

bool PictureFileOperations::RenameWithCatalogue(CPicture* pPicture, const std::string& newBaseName,
                                                Failures& failures) {
    const std::string path = m_document.GetCatalogueFilePath();
    std::optional<CatalogueContent> disk;
    if (EntryExists(path)) {
        int code = 0;
        std::string reason;
        disk = CatalogueReader::Parse(path, code, reason);
    }
    // Without a file that can be read there are no words on disk to lose: the document keeps
    // its own for its next save.
    if (!disk)
        return MoveFilesForRename(pPicture, newBaseName, failures);

    const std::string oldBaseName = pPicture->GetBaseName();
    const std::string oldPath = pPicture->GetFullPath();
    const std::string newPath = pPicture->GetDirectory() + newBaseName + pPicture->GetExtension();
    const auto reportSaveFailure = [&](int code) {
        std::string message = Fill(Tr("Could not rename file '%1' to '%2'"), oldPath, newPath) +
                              "\n\n" + Fill(Tr("Could not save file: %1"), path) + "\n\n";
        AppendFileErrorText(message, code);
        failures.Add({std::move(message), path, code});
    };

    // The entries of the file by the pictures they describe, under the names before the move.
    const std::vector<CPicture*> described = PictureIndex(m_document).Match(disk->pictures);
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
                                                     m_content.GetPictures(), pPicture));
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
        if (const int code = CVelDoc::SaveCatalogue(path, bridge)) {
            reportSaveFailure(code);
            return false;
        }
    }

    if (!MoveFilesForRename(pPicture, newBaseName, failures)) {
        // The old state stays: the file as it was before.
        if (bridged)
            CVelDoc::SaveCatalogue(path, *disk);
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
    if (const int code = CVelDoc::SaveCatalogue(path, renamed)) {
        // The file still knows the words under both names; the picture goes back to the one
        // its last whole save gave it.
        MoveFilesForRename(pPicture, oldBaseName, failures);
        reportSaveFailure(code);
        return false;
    }
    return true;
}

bool PictureFileOperations::MoveFilesForRename(CPicture* pPicture, const std::string& newBaseName,
                                               Failures& failures) {
    const std::vector<CPicture*> pictures = m_content.GetPictures();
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
        other->MoveThumbnails(true, failures);
    if (!pPicture->Rename(newBaseName, storedByImageName, failures)) {
        for (CPicture* other : displaced)
            other->MoveThumbnails(false, failures);
        return false;
    }
    for (CPicture* other : promoted)
        other->MoveThumbnails(false, failures);
    return true;
}

int PictureFileOperations::Turn(CPicture* pPicture, const std::function<bool(CPicture&)>& turn) {
    const int slot = m_content.FindSlot(pPicture);
    if (slot < 0)
        return -1;
    const bool held = m_thumbnails.Hold(slot);
    const bool turned = TurnHoldingLock(*pPicture, turn);
    // Whatever became of the turn, its thumbnails are judged anew.
    if (held)
        m_thumbnails.Queue({slot});
    return turned ? slot : -1;
}

bool PictureFileOperations::TurnHoldingLock(CPicture& picture,
                                            const std::function<bool(CPicture&)>& turn) {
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
    m_follower.NoteOwnWrite(picture);
    m_document.UpdateAllViews(nullptr, {PictureTurned{picture, m_content.FindSlot(&picture)}});
    return true;
}
