/*
 * Two streams of events reach the document here: thumbnails finished by workers and changes in the
 * watched folder. A worker's news is posted as a queued call to TakeNews, which hands the
 * thumbnails over, signals progress and, once the work is idle, has its messages shown. Folder
 * changes gather in m_changedNames, m_renames and m_bEverythingChanged until FollowFolderWhenFree
 * passes them on as one batch. Both streams put themselves off with a single-shot timer while the
 * user is occupied, and a new scan drops the changes gathered before it.
 */
#include "views/CatalogueCompanion.h"

#include "catalogue/CVelDoc.h"
#include "views/TextFieldKeys.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace {

bool IsInDialogOrMenu() {
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

// A message box that comes up while the user types takes the keys meant for the text.
bool IsUserBusy() {
    if (IsInDialogOrMenu())
        return true;
    return TextFieldKeys::IsTextField(QApplication::focusWidget());
}

} // namespace

CatalogueCompanion::CatalogueCompanion(CVelDoc& document) : m_document(document) {
    m_messageTimer.setSingleShot(true);
    m_messageTimer.setInterval(kMessageRetryMs);
    connect(&m_messageTimer, &QTimer::timeout, this, &CatalogueCompanion::ShowMessagesWhenFree);
    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(kMessageRetryMs);
    connect(&m_followTimer, &QTimer::timeout, this, &CatalogueCompanion::FollowFolderWhenFree);
    connect(&m_watcher, &FolderWatcher::Changed, this,
            [this](const std::vector<std::string>& names, const FolderWatcher::Renames& renames,
                   bool everything) {
                // Added to what is already waiting, since several reports may arrive while a
                // dialog is open. The set keeps one entry for a name reported twice; renames keep
                // the order they came in.
                m_changedNames.insert(names.begin(), names.end());
                m_renames.insert(m_renames.end(), renames.begin(), renames.end());
                m_bEverythingChanged = m_bEverythingChanged || everything;
                FollowFolderWhenFree();
            });
}

CatalogueCompanion::~CatalogueCompanion() = default;

void CatalogueCompanion::Attach(CVelDoc& document) {
    document.SetCompanion(std::make_unique<CatalogueCompanion>(document));
}

CatalogueCompanion* CatalogueCompanion::Of(CDocument* document) {
    auto* catalogue = dynamic_cast<CVelDoc*>(document);
    return catalogue ? dynamic_cast<CatalogueCompanion*>(catalogue->GetCompanion()) : nullptr;
}

ThumbnailScheduler::Progress CatalogueCompanion::GetProgress() const {
    const BackgroundThumbnails* work = m_document.GetBackgroundThumbnails();
    if (!work || work->IsIdle())
        return {};
    return work->GetProgress();
}

void CatalogueCompanion::Stop() {
    m_document.StopThumbnails();
}

void CatalogueCompanion::OnScanStarting(const std::string& directory) {
    // Names gathered before this scan must not be applied to the directory it reads. A follow
    // timer that is still running then finds nothing to do.
    m_changedNames.clear();
    m_renames.clear();
    m_bEverythingChanged = false;
    m_watcher.Watch(directory);
}

void CatalogueCompanion::FollowFolderWhenFree() {
    if (m_changedNames.empty() && !m_bEverythingChanged)
        return;
    if (IsInDialogOrMenu()) {
        m_followTimer.start();
        return;
    }
    const std::vector<std::string> names(m_changedNames.begin(), m_changedNames.end());
    const bool everything = m_bEverythingChanged;
    // The batch is moved out before the document is called, so changes reported during that call
    // start a new batch instead of being cleared with this one.
    const FolderWatcher::Renames renames = std::exchange(m_renames, {});
    m_changedNames.clear();
    m_bEverythingChanged = false;
    if (everything)
        m_document.RefreshFolder(renames);
    else
        m_document.FollowFolder(names, renames);
}

void CatalogueCompanion::OnThumbnailWork() {
    if (m_bNewsPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &CatalogueCompanion::TakeNews, Qt::QueuedConnection);
}

void CatalogueCompanion::TakeNews() {
    // Cleared before the thumbnails are taken: a picture finished from here on posts another
    // delivery. Cleared afterwards, one finished in between could be left with no delivery to
    // bring it.
    m_bNewsPosted = false;
    m_document.TakeMadeThumbnails();
    emit ProgressChanged();
    const BackgroundThumbnails* work = m_document.GetBackgroundThumbnails();
    if (work && work->IsIdle() && work->HasMessages() && !m_messageTimer.isActive())
        ShowMessagesWhenFree();
}

void CatalogueCompanion::ShowMessagesWhenFree() {
    BackgroundThumbnails* work = m_document.GetBackgroundThumbnails();
    // Work that began again meanwhile ends with messages of its own, all shown together.
    if (!work || !work->IsIdle())
        return;
    if (IsUserBusy()) {
        m_messageTimer.start();
        return;
    }
    work->ShowMessages();
}
