#pragma once

#include "catalogue/DocumentContent.h"
#include "catalogue/DocumentEvent.h"
#include "catalogue/EmbeddedDescriptions.h"
#include "catalogue/FolderFollower.h"
#include "catalogue/ICatalogueCompanion.h"
#include "catalogue/PictureFileOperations.h"
#include "catalogue/ThumbnailWork.h"
#include "catalogue/edits/EditGroup.h"
#include "catalogue/edits/UndoHistory.h"
#include "catalogue/storage/CatalogueFileCache.h"
#include "catalogue/storage/CatalogueMerge.h"
#include "catalogue/thumbnails/BackgroundThumbnails.h"
#include "framework/CDocument.h"
#include "framework/Failures.h"
#include "framework/Translation.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileStamp.h"
#include "pictures/turns/Transformation.h"
#include "pictures/turns/TurnReversal.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CView;

// One catalogue: an image directory, the pictures found in it, and the catalogue's name and
// description, kept in the directory's pictures.xml. The document owns its pictures in slots that
// never move: a deleted picture leaves its slot empty, so a slot index names one picture for the
// document's whole life.
class CVelDoc : public CDocument {
public:
    static constexpr const char* kCatalogueFileName = "pictures.xml";
    // Why an edit of a picture cannot be undone once the picture has left for good.
    static constexpr const char* kNoLongerInCatalogue =
        N_("The picture is no longer in the catalogue.");

    CVelDoc();
    ~CVelDoc() override;

    // The image directory: no trailing "/" after a scan, except for the root "/" itself.
    const std::string& GetDirectory() const { return m_content.GetDirectory(); }
    void SetDirectory(std::string directory) { m_content.SetDirectory(std::move(directory)); }
    // The catalogue's name and description as pictures.xml keeps them; the modified flag is not
    // touched (SetProperties is Document Properties' change).
    const std::string& GetName() const { return m_content.GetName(); }
    void SetName(std::string name) { m_content.SetName(std::move(name)); }
    const std::string& GetDescription() const { return m_content.GetDescription(); }
    void SetDescription(std::string description) {
        m_content.SetDescription(std::move(description));
    }

    // Slots, empty ones included.
    int GetPictureCount() const { return m_content.GetSlotCount(); }
    // nullptr for an empty slot; index in 0 .. GetPictureCount() - 1.
    CPicture* GetPicture(int index) const { return m_content.Get(index); }
    // nullptr for an empty slot and for an index that names no slot.
    CPicture* GetPictureInSlot(int index) const { return m_content.GetInSlot(index); }
    // The first picture in slot order whose stored name (CPicture::GetStoredName: the base name,
    // or the whole file name of a picture that shares its base name and comes after the other)
    // equals the name byte for byte.
    CPicture* FindPicture(const std::string& storedName) const;
    // The first picture in slot order whose image file has the name.
    CPicture* FindImage(const std::string& imageName) const;
    // The slot holding the picture, or -1.
    int FindSlot(const CPicture* pPicture) const;
    // The pictures of the non-empty slots, in slot order.
    std::vector<CPicture*> GetPictures() const { return m_content.GetPictures(); }
    // Appends the picture in a new slot and owns it from then on.
    void AddPicture(std::unique_ptr<CPicture> pPicture);
    // Tells every view but the sender (HINT_PICTURE_DELETED, while the picture and its files are
    // still there), empties the slot, deletes the files and destroys the picture. Does nothing
    // for a picture this document does not hold. The modified flag is not touched. What failed
    // (the files' delete, thumbnails that did not follow) is returned, for the caller to show.
    Failures DeletePicture(CPicture* pPicture, CView* pSender);
    // What moving pictures to the Trash did (PictureFileOperations::TrashResult).
    using TrashedPicture = PictureFileOperations::TrashedPicture;
    using TrashResult = PictureFileOperations::TrashResult;
    // Moves each picture this document holds to the Trash; each one moved is then announced
    // (HINT_PICTURE_DELETED, to every view but the sender), leaves its slot and is destroyed.
    // A picture that could not be moved stays where it is (the result's failures say why, unless
    // no Trash could take it); the caller shows them. The modified flag is not touched. Those moved
    // are one edit of the history (Undo brings them back).
    TrashResult TrashPictures(const std::vector<CPicture*>& pictures, CView* pSender);
    // Brings the entry's file back to its original place, never over another file, as a picture
    // with the entry's description and new thumbnails, in the slot when that is empty (else in a
    // new one); tells every view (HINT_PICTURE_ADDED) and marks the catalogue modified, so the
    // description reaches pictures.xml again. nullptr when it could not (nothing changed). What
    // failed is added to the failures, for the caller to show.
    CPicture* RestorePicture(const TrashEntry& entry, Failures& failures, int slot = -1);
    // Renames the picture's files, then tells every view (HINT_PICTURE_NAME_CHANGED), also when
    // the rename failed and the picture kept its name. Holding the CatalogueLock, the words
    // pictures.xml holds for the picture are first saved under its new names as well as its old
    // ones, then the files move, then the file is saved with the new names only; a save that
    // fails before the move leaves the picture as it was, one that fails after it moves the
    // picture back. So a full disk, a read-only pictures.xml or a kill at any moment leaves the
    // words findable under whichever name the picture has. Only the names change in the file:
    // the document's other unsaved changes wait for its next save.
    // False when it kept its name. What failed (the rename itself, a save, a thumbnail or
    // sidecar that did not follow) is added to the failures, for the caller to show.
    bool RenamePicture(CPicture* pPicture, const std::string& newBaseName, Failures& failures);
    // A new description for the picture (the list's label editor): marks the catalogue
    // modified, tells every view (HINT_PICTURE_DESCRIBED) and is an edit of the history.
    void DescribePicture(CPicture* pPicture, const std::string& description);
    // New tags for the pictures of the slots, each made from its own by `change`: marks the
    // catalogue modified, tells every view once (HINT_PICTURES_TAGGED) and is one edit of the
    // history named `name` ("Rating"). Pictures whose tags stay as they were are passed over;
    // returns how many changed (none: nothing is recorded).
    int TagPictures(const std::vector<int>& slots,
                    const std::function<PictureTags(PictureTags)>& change, const std::string& name);
    // Gives the slots' pictures these tags, as TagPictures does, but records nothing: the
    // history's own step.
    void SetPictureTags(const std::vector<std::pair<int, PictureTags>>& tags);
    // The catalogue's name and description, as Document Properties sets them: marks the
    // catalogue modified.
    void SetProperties(const std::string& name, const std::string& description);

    // The edits made since the catalogue was opened, for Edit > Undo and Redo. Each change to
    // it is told as a change of the document (SetOnChanged), which the commands follow.
    const UndoHistory& GetHistory() const { return m_history; }
    // Takes back the newest edit, or makes the newest undone one again. False when there was
    // none or it could no longer apply (the user was told why; nothing changed).
    bool Undo();
    bool Redo();

    // Asks the installed IDirectoryChooser; true when m_strDirectory now holds a directory.
    bool ChooseDirectory();
    // One picture for every entry of m_strDirectory whose name ends in one of
    // DirectoryScan::kPictureExtensions (any case), in the order the directory gives them; then the
    // title becomes the directory. A scan that brings the thumbnails up to date first deletes the
    // temporaries killed writes left in the directory and its thumbnail folders
    // (AtomicFile::RemoveLeftovers).
    void ScanDirectory();
    // Deletes the temporaries killed writes left (AtomicFile::RemoveLeftovers) in the directory
    // and in the thumbnail folders under the root (ThumbnailPlace): every command that writes
    // does, so a killed one's leftovers go at its next run.
    void RemoveLeftovers(const std::string& thumbnailRoot) const;
    // How the scan's pictures treat their thumbnails: Update (the default) brings them up to
    // date during the scan; Defer leaves the files alone, for read-only uses.
    void SetScanThumbnails(CPicture::Thumbnails thumbnails) { m_scanThumbnails = thumbnails; }
    // Called after each picture of a scan: pictures done, pictures in all.
    void SetScanProgress(std::function<void(int done, int total)> progress) {
        m_scanProgress = std::move(progress);
    }
    // Called on the scanning thread after each picture and regularly while thumbnails are made,
    // so an interface can repaint; false cancels the thumbnail work, and the pictures not done
    // by then join the catalogue without it.
    void SetScanMonitor(std::function<bool(int done, int total)> monitor) {
        m_scanMonitor = std::move(monitor);
    }
    // False when the last scan's thumbnail work was cancelled.
    bool WasScanCompleted() const { return m_bScanCompleted; }

    // From now on scans make their thumbnails behind the list: a scan notes the pictures whose
    // thumbnails are fresh and queues the others in list order (BackgroundThumbnails), and the
    // companion hears of the work; it lives until the work has stopped. `maker` stands in for
    // the thumbnail making in tests.
    void SetCompanion(std::unique_ptr<ICatalogueCompanion> companion,
                      BackgroundThumbnails::Maker maker = BackgroundThumbnails::MakeThumbnails);
    ICatalogueCompanion* GetCompanion() const { return m_thumbnailWork.GetCompanion(); }
    // nullptr without a companion.
    BackgroundThumbnails* GetBackgroundThumbnails() const {
        return m_thumbnailWork.GetBackground();
    }
    // Interface thread: the pictures made since the last call take their new list bitmaps and
    // every view hears of each (HINT_THUMBNAIL_MADE). Returns how many there were.
    int TakeMadeThumbnails();
    // Queues the thumbnails of the slots' pictures, in list order.
    void QueueThumbnails(std::vector<int> slots);
    // The slots shown on screen and those a screen around them: made first, in that order.
    void PrioritiseThumbnails(std::vector<int> visible, std::vector<int> near);
    // Drops the queued thumbnail work; what is made stays made.
    void StopThumbnails();
    // Waits until every queued thumbnail is made, takes them and shows their messages.
    void FinishThumbnails();

    // Follows what other programs did to the named entries of the catalogue directory (file
    // names): a picture file that appeared joins the catalogue (HINT_PICTURE_ADDED), a picture
    // whose file went leaves it with its thumbnails (HINT_PICTURE_DELETED; a picture sharing its
    // base name takes the base name's thumbnails, as after a delete), and one that was written has
    // its thumbnails made again unless they are still right. Names that are not pictures' are
    // passed over, and so is a picture file as Vel itself last wrote it (NoteOwnWrite). A picture
    // renamed (old and new file name) keeps its description under the new name. True when pictures
    // joined or left; the catalogue is then modified.
    using Renames = FolderFollower::Renames;
    bool FollowFolder(const std::vector<std::string>& names, const Renames& renames = {});
    // The same for every entry, Vel's own writes too: the directory is listed again (View >
    // Refresh).
    bool RefreshFolder(const Renames& renames = {});
    // Vel itself wrote the picture's file (a turn, a caption): following the folder leaves it
    // alone as long as the file stays as it is now.
    void NoteOwnWrite(const CPicture& picture);

    // Catalogues the directory that holds the file, then takes the names and descriptions from
    // it; pictures it names no entry for take the captions their files carry. False when the
    // file could not be read (the user was told; the scanned pictures stay).
    bool LoadCatalogue(const std::string& path);
    // Writes the document as the catalogue file in one step, as it is (no lock, no merge); 0 on
    // success, else the errno of the failure.
    int SaveCatalogue(const std::string& path);
    // Writes the content as the catalogue file in one step; 0 on success, else the errno.
    static int SaveCatalogue(const std::string& path, const CatalogueContent& content);
    // m_strDirectory + "/pictures.xml".
    std::string GetCatalogueFilePath() const;
    // How windows, captions and printouts name the catalogue: its name, or its directory when
    // it has none (its file is pictures.xml for every catalogue, which tells none apart).
    std::string GetDisplayName() const;
    // Every catalogue's file is pictures.xml: the question names the catalogue and its folder.
    std::string GetSaveQuestionName() const override;

    // Turns or mirrors the picture on disk (CPicture::SaveTransformed) holding the directory's
    // CatalogueLock, so that a second turn of the same picture, here or in another program,
    // starts from the result of the first instead of undoing it. When the file changed, tells
    // every view (HINT_PICTURE_TURNED) and records the turn in the history. False when the file
    // stayed as it was (the user was told why). A worker making the picture's thumbnails is
    // waited for first. The reversal, when given, learns how to turn the file back exactly.
    bool TransformPicture(CPicture* pPicture, Transformation transformation,
                          TurnReversal* reversal = nullptr);
    // The turn of every picture given (the list's selection), one step of the history; those
    // that stayed as they were are named in one message at the end, the others turned. Returns
    // how many were turned.
    int TransformPictures(const std::vector<CPicture*>& pictures, Transformation transformation);
    // The undo of a turn: turns the file back as the turn's reversal says, in the same way
    // (lock, thumbnails, HINT_PICTURE_TURNED), but records nothing.
    bool TurnPictureBack(CPicture* pPicture, const TurnReversal& reversal);
    // Image > Write Descriptions into Pictures: every described picture's description goes into
    // its file as other programs read it (EmbeddedDescriptions::WriteOut); what could not be
    // written is told in one message.
    EmbeddedDescriptions::WriteSummary WriteDescriptionsIntoPictures();
    // The setting "Write descriptions into the pictures on save", for every catalogue of the
    // process: each successful save then writes them too. Off unless set.
    static void SetWriteDescriptionsOnSave(bool write);
    static bool GetWriteDescriptionsOnSave();

    // Document Properties: OK takes the name and description and marks the catalogue modified.
    void EditProperties();
    // Image Information for one picture: OK marks modified, sets the description, and renames
    // when the file name differs (letter case counts). Cancel changes nothing. Returns what the
    // rename could not do, for the caller to show.
    Failures EditPictureInfo(CPicture* pPicture);

    bool OnNewDocument() override;
    // Always succeeds: a catalogue file that cannot be read still gives the scanned pictures.
    bool OnOpenDocument(const std::string& path) override;
    // After an open: whether the catalogue file could be read (else only the scan's pictures).
    bool WasCatalogueFileRead() const { return m_bCatalogueFileRead; }
    // Writes pictures.xml in the catalogue directory whatever the path says, holding the
    // directory's CatalogueLock: the file is read again and merged (CatalogueMerge), so what
    // another program saved since this document was loaded stays unless this document changed
    // the same value. False when the file could not be written (the user was told; path, title
    // and modified flag stay), the user gave up waiting for the lock, or the user declined to
    // replace a catalogue file this document did not come from or can no longer read.
    bool DoSave(const std::string& path, bool replace = true) override;
    // Asked after each successful save, with the catalogue's directory: whether the save also
    // brings the catalogue's web page up to date (only a page Vel wrote; see GalleryPage).
    void SetUpdatesWebPage(std::function<bool(const std::string& directory)> rule) {
        m_updatesWebPage = std::move(rule);
    }
    void DeleteContents() override;

private:
    // Pictures joining the catalogue without a description take a caption other programs wrote
    // into the file or a sidecar (EmbeddedDescriptions). The modified flag is not touched: the
    // files still hold the captions if the catalogue is not saved.
    void ReadInDescriptions(const std::vector<CPicture*>& joining);
    // Undoes or redoes through the history, whose steps are then no new edits.
    bool Replay(bool (UndoHistory::*step)(CVelDoc&));
    // Adds the edit to the history, unless it is the history's own undo or redo at work.
    void Record(std::unique_ptr<UndoableEdit> edit);
    void HistoryChanged();

    DocumentContent m_content;
    // Each job's owner, working on the content (declared after it).
    ThumbnailWork m_thumbnailWork;
    FolderFollower m_follower;
    PictureFileOperations m_fileOperations;
    CPicture::Thumbnails m_scanThumbnails = CPicture::Thumbnails::Update;
    std::function<void(int, int)> m_scanProgress;
    std::function<bool(int, int)> m_scanMonitor;
    std::function<bool(const std::string&)> m_updatesWebPage;
    bool m_bScanCompleted = true;
    // Set once this document has opened or saved the catalogue file in its directory, so that
    // only a save over someone else's file asks first.
    bool m_bOwnsCatalogueFile = false;
    bool m_bCatalogueFileRead = false;
    CatalogueMerge m_merge;
    CatalogueFileCache m_diskCache;
    UndoHistory m_history;
    // True while the history undoes or redoes an edit, whose steps are no new edits.
    bool m_bReplaying = false;
    // While one command edits several pictures, their edits gather here to make one step.
    std::unique_ptr<EditGroup> m_pGathering;
};
