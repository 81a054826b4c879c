/*
 * Keeps a catalogue's thumbnails in step with its slots: pictures are queued to a background
 * maker, and the results are collected by TakeMade, which tells the views. Work is keyed by slot,
 * so a result can arrive for a slot that has emptied meanwhile. Code about to move a picture's
 * thumbnail files calls Hold first and queues the slot again if Hold returned true. Without a
 * companion there is no background maker and the queue calls do nothing, yet JoinSharedBaseName
 * and PromoteAfterLeaving still move files.
 */
#include "catalogue/ThumbnailWork.h"

#include "catalogue/DocumentContent.h"
#include "catalogue/DocumentEvent.h"
#include "catalogue/PictureOrder.h"
#include "catalogue/SharedBaseNames.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "framework/CDocument.h"
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"

#include <algorithm>
#include <unordered_map>

ThumbnailWork::ThumbnailWork(DocumentContent& content, CDocument& document)
    : m_content(content), m_document(document) {}

ThumbnailWork::~ThumbnailWork() {
    // Workers still busy would tell a companion that is gone.
    m_pThumbnails.reset();
}

// Keeps the background object in place, so results already made can still be taken. Unlike Stop,
// it makes no call to the companion itself.
void ThumbnailWork::Cancel() {
    if (m_pThumbnails)
        m_pThumbnails->Cancel();
}

std::vector<int> ThumbnailWork::HoldForRename(CPicture* pPicture, const std::string& newBaseName) {
    // The thumbnails of every picture of either base name may move (SharedBaseNames).
    const std::string oldBaseName = pPicture->GetBaseName();
    std::vector<int> held;
    // Without background work the loop ends at once and nothing is held. Otherwise renaming a.jpg
    // to b.jpg holds a.jpg, a.gif and b.png, but leaves c.jpg queued.
    for (int slot = 0; m_pThumbnails && slot < m_content.GetSlotCount(); ++slot) {
        CPicture* picture = m_content.Get(slot);
        if (!picture || (picture != pPicture && picture->GetBaseName() != oldBaseName &&
                         picture->GetBaseName() != newBaseName))
            continue;
        if (!Hold(slot))
            continue;
        if (picture != pPicture) {
            held.push_back(slot);
            continue;
        }
        // Made now, as the scan would have made them: the rename takes the thumbnails along,
        // and a picture renamed without them is told that they are missing.
        picture->UpdateThumbnails();
        m_document.UpdateAllViews(nullptr, {ThumbnailMade{*picture, slot}});
    }
    return held;
}

// The leaving picture's slot must be empty before this runs, or the search below could choose that
// picture as its own successor.
void ThumbnailWork::PromoteAfterLeaving(const CPicture& leaving, Failures& failures) {
    // An image the file system kept, or thumbnails it kept, still hold the base name's files.
    if (EntryExists(leaving.GetFullPath()) ||
        EntryExists(leaving.GetThumbFullPath(CPicture::kThumb100)) ||
        EntryExists(leaving.GetThumbFullPath(CPicture::kThumb400)))
        return;
    const std::string& baseName = leaving.GetBaseName();
    int first = -1;
    for (int slot = 0; slot < m_content.GetSlotCount(); ++slot) {
        const CPicture* picture = m_content.Get(slot);
        // Keeps the smallest seen so far in the order of ComesFirst. The first match is taken
        // unconditionally, so Get(first) is not reached with -1.
        if (picture && picture->GetBaseName() == baseName &&
            (first < 0 || SharedBaseNames::ComesFirst(baseName, picture->GetExtension(), baseName,
                                                      m_content.Get(first)->GetExtension())))
            first = slot;
    }
    // Left under its whole file name, the next scan would make the base name's thumbnails again
    // and leave the picture's own behind for good.
    if (first < 0 || !m_content.Get(first)->IsStoredByImageName())
        return;
    // Held before the files move, so that results made under the old file names are collected
    // first. A picture that was not queued is not queued afterwards either.
    const bool held = Hold(first);
    m_content.Get(first)->MoveThumbnails(false, failures);
    if (held)
        Queue({first});
}

bool ThumbnailWork::Hold(int slot) {
    if (!m_pThumbnails)
        return false;
    // Withdrawn before the results are taken: in the other order, a thumbnail finished between the
    // two calls would stay uncollected while its file names change. TakeMade collects the results
    // of other slots as well.
    const bool queued = m_pThumbnails->Withdraw(slot);
    // Made under the old names: taken now, before the names change.
    TakeMade();
    return queued;
}

void ThumbnailWork::SetCompanion(std::unique_ptr<ICatalogueCompanion> companion,
                                 BackgroundThumbnails::Maker maker) {
    // The old work goes first because its callback calls through m_pCompanion. Replacing the
    // companion while workers still ran would leave them calling one already destroyed.
    m_pThumbnails.reset();
    m_pCompanion = std::move(companion);
    if (m_pCompanion)
        m_pThumbnails = std::make_unique<BackgroundThumbnails>(
            [this] { m_pCompanion->OnThumbnailWork(); }, std::move(maker));
}

// Returns the number of results taken, including those whose slot has emptied since and which no
// view is told of.
int ThumbnailWork::TakeMade() {
    if (!m_pThumbnails)
        return 0;
    const std::vector<BackgroundThumbnails::Made> made = m_pThumbnails->TakeMade();
    for (const BackgroundThumbnails::Made& one : made) {
        CPicture* picture = m_content.GetInSlot(one.slot);
        if (!picture)
            continue;
        // A result whose path no longer matches the picture's present thumbnail path, for example
        // after a rename, is not noted as its list bitmap. The views are still told.
        if (!one.listBitmapPath.empty() &&
            one.listBitmapPath == picture->GetThumbFullPath(CPicture::kThumb100))
            picture->NoteListBitmap(one.listBitmapPath);
        m_document.UpdateAllViews(nullptr, {ThumbnailMade{*picture, one.slot}});
    }
    return static_cast<int>(made.size());
}

void ThumbnailWork::Queue(std::vector<int> slots) {
    if (!m_pThumbnails)
        return;
    // Empty slots go before anything is looked up, since the pictures are dereferenced below.
    std::erase_if(slots, [this](int slot) { return !m_content.GetInSlot(slot); });
    if (slots.empty())
        return;
    // Pictures writing the same thumbnail files (a.jpg and a.gif) are made in slot order, as a
    // scan makes them.
    std::ranges::sort(slots);
    std::vector<CPicture*> pictures;
    for (const int slot : slots)
        pictures.push_back(m_content.Get(slot));
    // Maps a slot to the earlier slot that writes the same files. For slots 7 and 3 sharing files,
    // sorting gives {3, 7}, the second picture's earlier index is 0, and so after[7] = 3. It has
    // to be built before the next sort, because the indices refer to slot order; the slot numbers
    // stored here stay valid through it.
    std::unordered_map<int, int> after;
    const std::vector<int> earlier = ThumbnailScheduler::EarlierWithSameFiles(pictures);
    for (std::size_t index = 0; index < slots.size(); ++index) {
        if (earlier[index] >= 0)
            after[slots[index]] = slots[static_cast<std::size_t>(earlier[index])];
    }
    // Queued in the order of PictureOrder rather than by slot. Pictures that compare equal keep
    // their slot order, as the sort is stable.
    std::ranges::stable_sort(slots, [this](int left, int right) {
        return PictureOrder::ComparePictures(m_content.Get(left), m_content.Get(right)) < 0;
    });
    for (const int slot : slots) {
        const auto earlier = after.find(slot);
        m_pThumbnails->Queue(slot, *m_content.Get(slot),
                             earlier == after.end() ? -1 : earlier->second);
    }
    m_pCompanion->OnThumbnailWork();
}

void ThumbnailWork::Prioritise(std::vector<int> visible, std::vector<int> near) {
    if (m_pThumbnails)
        m_pThumbnails->Prioritise(std::move(visible), std::move(near));
}

void ThumbnailWork::Stop() {
    if (!m_pThumbnails)
        return;
    // The companion is told afterwards, so that it sees the work already stopped.
    m_pThumbnails->Stop();
    m_pCompanion->OnThumbnailWork();
}

void ThumbnailWork::Finish() {
    if (!m_pThumbnails)
        return;
    // Waits first, so that TakeMade finds the last results too and the views know of them before
    // the messages are shown.
    m_pThumbnails->WaitUntilIdle();
    TakeMade();
    m_pThumbnails->ShowMessages();
}

void ThumbnailWork::SortOut(int first) {
    const int count = m_content.GetSlotCount();
    if (first >= count)
        return;
    std::vector<CPicture*> pictures;
    // Each slot gets an entry, an empty one included, so that a position in the list plus `first`
    // is the slot: with first = 5, index 2 is slot 7.
    for (int slot = first; slot < count; ++slot)
        pictures.push_back(m_content.Get(slot));
    std::vector<int> stale;
    for (const std::size_t index : ThumbnailScheduler::NoteFreshFindStale(pictures))
        stale.push_back(first + static_cast<int>(index));
    // Without a companion this does nothing, but the fresh thumbnails have been noted by then.
    Queue(std::move(stale));
}

// Works in two steps: pictures that hold the base name's files but come after the joining one move
// theirs to their whole file names, then the joining picture learns which naming it uses itself.
void ThumbnailWork::JoinSharedBaseName(CPicture& joining, Failures& failures) {
    const std::string& baseName = joining.GetBaseName();
    const std::string& extension = joining.GetExtension();
    for (int slot = 0; slot < m_content.GetSlotCount(); ++slot) {
        CPicture* other = m_content.Get(slot);
        if (!other || other->GetBaseName() != baseName || other->IsStoredByImageName() ||
            !SharedBaseNames::ComesFirst(baseName, extension, other->GetBaseName(),
                                         other->GetExtension()))
            continue;
        const bool held = Hold(slot);
        other->MoveThumbnails(true, failures);
        if (held)
            Queue({slot});
    }
    // The joining picture is left out of the comparison. If another picture comes before it, its
    // thumbnails go under its whole file name, otherwise under the base name.
    joining.SetStoredByImageName(
        SharedBaseNames::IsPreceded(baseName, extension, m_content.GetPictures(), &joining));
}
