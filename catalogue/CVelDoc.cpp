#include "catalogue/CVelDoc.h"

#include "catalogue/CompanionFiles.h"
#include "catalogue/DebugLog.h"
#include "catalogue/DirectoryScan.h"
#include "catalogue/EmbeddedDescriptions.h"
#include "catalogue/edits/DocumentPropertiesEdit.h"
#include "catalogue/edits/PictureInfoEdit.h"
#include "catalogue/edits/TagEdit.h"
#include "catalogue/edits/TrashEdit.h"
#include "catalogue/edits/TurnEdit.h"
#include "catalogue/gallery/GalleryPage.h"
#include "catalogue/questions/IDirectoryChooser.h"
#include "catalogue/questions/IPropertiesDialogs.h"
#include "catalogue/questions/PromptRecorder.h"
#include "catalogue/storage/CatalogueLock.h"
#include "catalogue/storage/CatalogueReader.h"
#include "catalogue/storage/CatalogueWriter.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/files/AtomicFile.h"
#include "pictures/files/FileOperations.h"
#include "pictures/thumbnails/ThumbnailPlace.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <future>
#include <malloc.h>
#include <set>

namespace {

std::atomic<bool> g_bWriteDescriptionsOnSave{false};

} // namespace

CVelDoc::CVelDoc()
    : m_thumbnailWork(m_content, *this), m_follower(m_content, m_thumbnailWork, *this),
      m_fileOperations(*this, m_content, m_thumbnailWork, m_follower) {}

CVelDoc::~CVelDoc() = default;

CPicture* CVelDoc::FindPicture(const std::string& storedName) const {
    return m_content.FindFirst(
        [&](const CPicture& picture) { return picture.GetStoredName() == storedName; });
}

CPicture* CVelDoc::FindImage(const std::string& imageName) const {
    return m_content.FindFirst(
        [&](const CPicture& picture) { return picture.GetImageName() == imageName; });
}

int CVelDoc::FindSlot(const CPicture* pPicture) const {
    return m_content.FindSlot(pPicture);
}

void CVelDoc::AddPicture(std::unique_ptr<CPicture> pPicture) {
    m_content.Add(std::move(pPicture));
}

Failures CVelDoc::DeletePicture(CPicture* pPicture, CView* pSender) {
    Failures failures;
    if (!m_fileOperations.Delete(pPicture, pSender, failures))
        return failures;
    // A change no undo reaches: what was undone before it is not made again over it.
    if (!m_bReplaying) {
        m_history.EndRedo();
        HistoryChanged();
    }
    return failures;
}

CVelDoc::TrashResult CVelDoc::TrashPictures(const std::vector<CPicture*>& pictures,
                                            CView* pSender) {
    TrashResult result = m_fileOperations.MoveToTrash(pictures, pSender);
    if (!result.trashed.empty())
        Record(std::make_unique<TrashEdit>(result.trashed));
    return result;
}

CPicture* CVelDoc::RestorePicture(const TrashEntry& entry, Failures& failures, int slot) {
    CPicture* restored = m_fileOperations.Restore(entry, slot, failures);
    if (restored)
        SetModifiedFlag(true);
    return restored;
}

bool CVelDoc::RenamePicture(CPicture* pPicture, const std::string& newBaseName,
                            Failures& failures) {
    return m_fileOperations.Rename(pPicture, newBaseName, failures);
}

void CVelDoc::DescribePicture(CPicture* pPicture, const std::string& description) {
    const int slot = FindSlot(pPicture);
    if (slot < 0 || description == pPicture->GetDescription())
        return;
    const PictureInfoEdit::State before{pPicture->GetDescription(), pPicture->GetBaseName()};
    pPicture->SetDescription(description);
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, {PictureDescribed{*pPicture, slot}});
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
    PicturesTagged tagged;
    for (const auto& [slot, pictureTags] : tags) {
        if (CPicture* picture = GetPictureInSlot(slot)) {
            picture->SetTags(pictureTags);
            tagged.taggedSlots.push_back(slot);
        }
    }
    SetModifiedFlag(true);
    // Once for the whole selection: a hint per picture has each view look for its row, so a
    // selection of all of a big catalogue would cost the square of its size.
    UpdateAllViews(nullptr, {std::move(tagged)});
}

void CVelDoc::SetProperties(const std::string& name, const std::string& description) {
    const bool renamed = name != m_content.GetName();
    m_content.SetName(name);
    m_content.SetDescription(description);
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

void CVelDoc::SetCompanion(std::unique_ptr<ICatalogueCompanion> companion,
                           BackgroundThumbnails::Maker maker) {
    m_thumbnailWork.SetCompanion(std::move(companion), std::move(maker));
}

int CVelDoc::TakeMadeThumbnails() {
    return m_thumbnailWork.TakeMade();
}

void CVelDoc::QueueThumbnails(std::vector<int> slots) {
    m_thumbnailWork.Queue(std::move(slots));
}

void CVelDoc::PrioritiseThumbnails(std::vector<int> visible, std::vector<int> near) {
    m_thumbnailWork.Prioritise(std::move(visible), std::move(near));
}

void CVelDoc::StopThumbnails() {
    m_thumbnailWork.Stop();
}

void CVelDoc::FinishThumbnails() {
    m_thumbnailWork.Finish();
}

void CVelDoc::NoteOwnWrite(const CPicture& picture) {
    m_follower.NoteOwnWrite(picture);
}

bool CVelDoc::FollowFolder(const std::vector<std::string>& names, const Renames& renames) {
    Failures failures;
    const bool changed = m_follower.Follow(names, renames, failures);
    ShowFailures(failures);
    if (!changed)
        return false;
    SetModifiedFlag(true);
    return true;
}

bool CVelDoc::RefreshFolder(const Renames& renames) {
    Failures failures;
    const bool changed = m_follower.Refresh(renames, failures);
    ShowFailures(failures);
    if (!changed)
        return false;
    SetModifiedFlag(true);
    return true;
}

bool CVelDoc::ChooseDirectory() {
    m_content.SetDirectory({});
    IDirectoryChooser* chooser = GetDirectoryChooser();
    if (!chooser)
        return false;
    const std::optional<std::string> chosen = chooser->ChooseDirectory();
    if (!chosen || chosen->empty() || !IsDirectory(*chosen))
        return false;
    m_content.SetDirectory(AbsolutePath(*chosen));
    return true;
}

void CVelDoc::ScanDirectory() {
    m_content.SetDirectory(TrimDirectory(m_content.GetDirectory()));
    // One look at the folder for all its pictures, and one notice, not a message per picture.
    const std::string thumbnailRoot = ThumbnailPlace::Decide(m_content.GetDirectory());
    if (m_scanThumbnails == CPicture::Thumbnails::Update &&
        ThumbnailPlace::IsInCache(thumbnailRoot, m_content.GetDirectory()))
        ShowNotice(Fill(Tr("The folder %1 is read-only: its thumbnails are kept in %2."),
                        m_content.GetDirectory(), TrimDirectory(thumbnailRoot)));
    // Clearing leftovers reads three folders of up to 100,000 names each; the listing and the
    // thumbnail checks need none of it.
    std::future<void> clearing;
    if (m_scanThumbnails == CPicture::Thumbnails::Update)
        clearing = std::async(std::launch::async, [&] { RemoveLeftovers(thumbnailRoot); });
    if (ICatalogueCompanion* companion = m_thumbnailWork.GetCompanion())
        companion->OnScanStarting(m_content.GetDirectory());
    const bool background =
        m_thumbnailWork.GetBackground() && m_scanThumbnails == CPicture::Thumbnails::Update;
    const int first = GetPictureCount();
    std::vector<CompanionFiles::Item> items =
        CompanionFiles::Pair(DirectoryScan::FindPictureFiles(m_content.GetDirectory()));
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
        m_thumbnailWork.SortOut(first);
    SetTitle(m_content.GetDirectory());
}

void CVelDoc::RemoveLeftovers(const std::string& thumbnailRoot) const {
    AtomicFile::RemoveLeftovers(m_content.GetDirectory());
    // Not through a thumbnail folder that is another user's link leading elsewhere.
    for (const char* kind : {CPicture::kThumb100, CPicture::kThumb400}) {
        const std::string folder = thumbnailRoot + kind;
        if (CheckFolderLink(folder, thumbnailRoot) == 0)
            AtomicFile::RemoveLeftovers(folder);
    }
}

bool CVelDoc::LoadCatalogue(const std::string& path) {
    const std::string fullPath = AbsolutePath(path);
    m_content.SetDirectory(DirectoryOf(fullPath));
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
    return m_content.GetName().empty() ? m_content.GetDirectory() : m_content.GetName();
}

std::string CVelDoc::GetSaveQuestionName() const {
    if (m_content.GetDirectory().empty())
        return CDocument::GetSaveQuestionName();
    return m_content.GetName().empty()
               ? m_content.GetDirectory()
               : Fill(Tr("\"%1\" in %2"), m_content.GetName(), m_content.GetDirectory());
}

std::string CVelDoc::GetCatalogueFilePath() const {
    return JoinPath(m_content.GetDirectory(), kCatalogueFileName);
}

EmbeddedDescriptions::WriteSummary CVelDoc::WriteDescriptionsIntoPictures() {
    const std::vector<CPicture*> pictures = GetPictures();
    if (!m_thumbnailWork.GetCompanion())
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
    const DocumentPropertiesEdit::State before{m_content.GetName(), m_content.GetDescription()};
    std::string name = m_content.GetName();
    std::string description = m_content.GetDescription();
    if (!dialogs->ShowDocumentProperties(name, description))
        return;
    SetProperties(name, description);
    if (name != before.name || description != before.description)
        Record(std::make_unique<DocumentPropertiesEdit>(
            before, DocumentPropertiesEdit::State{name, description}));
}

Failures CVelDoc::EditPictureInfo(CPicture* pPicture) {
    IPropertiesDialogs* dialogs = GetPropertiesDialogs();
    Failures failures;
    if (!dialogs || FindSlot(pPicture) < 0)
        return failures;
    ImageInfoFields fields;
    fields.description = pPicture->GetDescription();
    fields.fileName = pPicture->GetBaseName();
    fields.pPicture = pPicture;
    if (!dialogs->ShowImageInformation(fields))
        return failures;
    const PictureInfoEdit::State before{pPicture->GetDescription(), pPicture->GetBaseName()};
    SetModifiedFlag(true);
    pPicture->SetDescription(fields.description);
    if (fields.fileName != pPicture->GetBaseName())
        RenamePicture(pPicture, fields.fileName, failures);
    // One edit, whatever of the two changed: the rename as it came out (a refused one is none).
    const PictureInfoEdit::State after{pPicture->GetDescription(), pPicture->GetBaseName()};
    if (after.description != before.description || after.baseName != before.baseName)
        Record(std::make_unique<PictureInfoEdit>(FindSlot(pPicture), before, after,
                                                 pPicture->GetFullPath()));
    return failures;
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
    const bool readOnly = CheckFolderWritable(m_content.GetDirectory()) == kFolderReadOnly;
    // Set once the user has agreed to replace a file this document cannot merge with.
    bool replace = false;
    int code = readOnly ? kFolderReadOnly : 0;
    std::vector<CPicture*> fromDisk;
    while (!readOnly) {
        CatalogueLock lock = CatalogueLock::Acquire(m_content.GetDirectory());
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
        UpdateAllViews(nullptr, {PictureDescribed{*picture, FindSlot(picture)}});
    if (code != 0) {
        std::string message = Fill(Tr("Could not save file: %1"), path) + "\n\n";
        AppendFileErrorText(message, code);
        ShowPrompt(message);
        return false;
    }
    m_bOwnsCatalogueFile = true;
    SetPathName(path);
    SetTitle(m_content.GetDirectory());
    SetModifiedFlag(false);
    // The catalogue is saved whatever becomes of the page or the pictures; a failure there has
    // been told.
    if (m_updatesWebPage && m_updatesWebPage(m_content.GetDirectory()))
        GalleryPage::UpdateIfPublished(*this);
    if (GetWriteDescriptionsOnSave())
        WriteDescriptionsIntoPictures();
    return true;
}

bool CVelDoc::TransformPicture(CPicture* pPicture, Transformation transformation,
                               TurnReversal* reversal) {
    TurnReversal made;
    const int slot = m_fileOperations.Turn(pPicture, [&](CPicture& picture) {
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
    return m_fileOperations.Turn(
               pPicture, [&](CPicture& picture) { return picture.SaveTurnedBack(reversal); }) >= 0;
}

void CVelDoc::DeleteContents() {
    // The work stops within one picture's time, and what is under way is finished, so no
    // thumbnail is left half written.
    m_thumbnailWork.Cancel();
    m_content.ClearPictures();
    // The edits named these pictures by slot: with the slots gone, nothing is left to undo.
    if (!m_history.CanUndo() && !m_history.CanRedo())
        return;
    m_history.Clear();
    HistoryChanged();
}
