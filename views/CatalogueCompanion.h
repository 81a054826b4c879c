#pragma once

#include "catalogue/ICatalogueCompanion.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "views/FolderWatcher.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <set>
#include <string>
#include <vector>

class CDocument;
class CVelDoc;

// The interface thread's side of a catalogue that lives on behind its windows: it brings the
// thumbnails made on the workers to the document (whose views then draw them), tells the status
// bar how far the work is, shows the work's messages once it has ended and the user is not
// typing, and lets the catalogue follow its folder (FolderWatcher): pictures other programs add,
// remove, rename or write appear, go or get new thumbnails. Owned by its document, which stops
// the work before the companion goes.
class CatalogueCompanion : public QObject, public ICatalogueCompanion {
    Q_OBJECT
public:
    // A message waits this long whenever the user is busy with a text or a dialog.
    static constexpr int kMessageRetryMs = 400;

    explicit CatalogueCompanion(CVelDoc& document);
    ~CatalogueCompanion() override;

    // Gives the document a companion: from then on its scans make thumbnails behind the list.
    static void Attach(CVelDoc& document);
    // The document's companion, or nullptr.
    static CatalogueCompanion* Of(CDocument* document);

    CVelDoc& GetDocument() const { return m_document; }
    // Pictures done of all since the work began; a total of 0 when there is no work.
    ThumbnailScheduler::Progress GetProgress() const;
    // The status bar's Stop: the queued pictures are left as they are, what is made stays.
    void Stop();
    // Takes what the workers made now rather than on the next turn of the event loop.
    void TakeNews();
    const FolderWatcher& GetWatcher() const { return m_watcher; }

    void OnScanStarting(const std::string& directory) override;
    // Any thread.
    void OnThumbnailWork() override;

signals:
    // The thumbnail work began, moved on or ended.
    void ProgressChanged();

private:
    void ShowMessagesWhenFree();
    // Applies the folder's changes unless the user is in a dialog or a menu, which may hold a
    // picture that would go meanwhile; then they wait.
    void FollowFolderWhenFree();

    CVelDoc& m_document;
    // One delivery waits in the event queue at a time, however many pictures are made meanwhile.
    std::atomic<bool> m_bNewsPosted{false};
    QTimer m_messageTimer;
    FolderWatcher m_watcher;
    std::set<std::string> m_changedNames;
    FolderWatcher::Renames m_renames;
    bool m_bEverythingChanged = false;
    QTimer m_followTimer;
};
