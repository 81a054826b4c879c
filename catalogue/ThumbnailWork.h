#pragma once

#include "catalogue/ICatalogueCompanion.h"
#include "catalogue/thumbnails/BackgroundThumbnails.h"

#include <memory>
#include <string>
#include <vector>

class CDocument;
class Failures;
class CPicture;
class DocumentContent;

// A catalogue's thumbnails behind its list, and the thumbnail files of pictures that share a base
// name handed on as pictures come and go. Without a companion nothing is made here (the scan
// makes the thumbnails) but the shared base names' files still move. Tells the document's views
// of each picture made (HINT_THUMBNAIL_MADE).
class ThumbnailWork {
public:
    ThumbnailWork(DocumentContent& content, CDocument& document);
    ~ThumbnailWork();
    ThumbnailWork(const ThumbnailWork&) = delete;
    ThumbnailWork& operator=(const ThumbnailWork&) = delete;

    // See CVelDoc::SetCompanion.
    void SetCompanion(std::unique_ptr<ICatalogueCompanion> companion,
                      BackgroundThumbnails::Maker maker);
    ICatalogueCompanion* GetCompanion() const { return m_pCompanion.get(); }
    // nullptr without a companion.
    BackgroundThumbnails* GetBackground() const { return m_pThumbnails.get(); }

    // See CVelDoc::TakeMadeThumbnails, QueueThumbnails, PrioritiseThumbnails, StopThumbnails and
    // FinishThumbnails.
    int TakeMade();
    void Queue(std::vector<int> slots);
    void Prioritise(std::vector<int> visible, std::vector<int> near);
    void Stop();
    void Finish();
    // The catalogue closes: the pictures under way are finished, the rest dropped.
    void Cancel();

    // Takes the slot's picture out of the work before its files are touched, and what was made
    // for it; true when it was queued (and should be queued again afterwards).
    bool Hold(int slot);
    // Holds every picture whose thumbnails the rename may move; the slots to queue again after
    // it. The picture renamed, if queued, has its thumbnails made at once to move with it.
    std::vector<int> HoldForRename(CPicture* pPicture, const std::string& newBaseName);
    // Notes the fresh thumbnails of the slots from `first` on and queues the others.
    void SortOut(int first);
    // The picture joining the catalogue takes its place among those that share its base name,
    // as a rename would: one it comes before gives up the base name's thumbnails to it. A
    // thumbnail that could not move is added to the failures.
    void JoinSharedBaseName(CPicture& joining, Failures& failures);
    // After a picture has left the directory with its thumbnails (its slot emptied), the one
    // that now comes first of those sharing its base name takes the base name and its
    // thumbnails, as a scan would give them to it. A thumbnail that could not move is added to
    // the failures.
    void PromoteAfterLeaving(const CPicture& leaving, Failures& failures);

private:
    DocumentContent& m_content;
    CDocument& m_document;
    // The companion outlives the work that tells it of its progress.
    std::unique_ptr<ICatalogueCompanion> m_pCompanion;
    std::unique_ptr<BackgroundThumbnails> m_pThumbnails;
};
