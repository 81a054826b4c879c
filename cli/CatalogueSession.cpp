/*
 * Opens one catalogue for a command, keeps other writers out while it is changed, and saves it.
 * OpenPicture goes through OpenForChange, which takes the directory's lock before it goes through
 * Open, so the catalogue is read only once the lock is held. Whatever Open yields is kept in
 * m_pDocument, and Save works on that. The pointers handed out are good only while the session
 * lives, because its destructor closes the documents.
 */
#include "cli/CatalogueSession.h"

#include "catalogue/gallery/GalleryPage.h"
#include "catalogue/storage/CatalogueOpener.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "pictures/files/FileOperations.h"
#include "pictures/thumbnails/ThumbnailPlace.h"

CatalogueSession::CatalogueSession(Options options) : m_options(std::move(options)) {
    m_manager.AddDocTemplate(std::make_unique<CDocTemplate>(
        1, CDocTemplate::Strings{"Vel", "Vel", "Catalogue Files (*.xml)", ".xml", "", ""},
        [this] {
            // The scan settings go onto the new document before the manager receives it, so they
            // are in place when opening scans the folder.
            auto document = std::make_unique<CVelDoc>();
            document->SetScanThumbnails(m_options.thumbnails);
            document->SetScanProgress(m_options.progress);
            return document;
        },
        [](CDocument&) { return true; }));
}

CatalogueSession::~CatalogueSession() {
    // The order is spelt out because m_lock, declared last, would otherwise be destroyed before
    // m_manager, letting another writer in while the document is still open.
    m_manager.CloseAllDocuments();
    m_lock.Release();
}

CVelDoc* CatalogueSession::Open(const std::string& directory) {
    const std::optional<std::string> resolved = CatalogueOpener::ResolveDirectory(directory);
    if (!resolved) {
        ShowPrompt(CatalogueOpener::UnresolvedFolderMessage(directory));
        return nullptr;
    }
    m_pDocument = CatalogueOpener::OpenDirectory(m_manager, *resolved);
    return m_pDocument;
}

CVelDoc* CatalogueSession::OpenForChange(const std::string& directory) {
    // A folder that does not resolve takes no lock and falls through to Open, which shows the
    // message and returns nullptr.
    if (const std::optional<std::string> resolved = CatalogueOpener::ResolveDirectory(directory)) {
        m_lock = CatalogueLock::Acquire(*resolved);
        if (m_lock.GaveUp())
            return nullptr;
    }
    CVelDoc* document = Open(directory);
    // A document without a path name passes, as there is no catalogue file to overwrite. After a
    // refusal m_pDocument stays set, so callers must go by the returned pointer.
    if (document && !document->GetPathName().empty() && !document->WasCatalogueFileRead()) {
        // The scan that read the folder made its thumbnails alongside: the message says so.
        ShowPrompt(Fill(m_options.thumbnails == CPicture::Thumbnails::Update
                            ? Tr("The thumbnails were brought up to date, but nothing else was "
                                 "changed: the catalogue file %1 could not be read, and saving "
                                 "would lose its descriptions. Repair or remove it first.")
                            : Tr("Nothing was changed: the catalogue file %1 could not be read, "
                                 "and saving would lose its descriptions. Repair or remove it "
                                 "first."),
                        document->GetPathName()));
        return nullptr;
    }
    // A scan that makes thumbnails has cleared them already.
    if (document && m_options.thumbnails != CPicture::Thumbnails::Update)
        document->RemoveLeftovers(ThumbnailPlace::Decide(document->GetDirectory()));
    return document;
}

CPicture* CatalogueSession::OpenPicture(const std::string& imagePath) {
    CVelDoc* document = OpenForChange(CatalogueOpener::DirectoryHolding(imagePath));
    if (!document)
        return nullptr;
    if (CPicture* picture = document->FindImage(FileNameOf(imagePath)))
        return picture;
    ShowPrompt(
        Fill(Tr("Not a picture of the catalogue in %1: %2"), document->GetDirectory(), imagePath));
    return nullptr;
}

// The steps stop at the first that fails, so the page is touched only after a successful save, and
// false does not tell which step failed.
bool CatalogueSession::Save() {
    // A published page follows every change a command saves, so it never shows what is gone.
    return m_pDocument && m_pDocument->DoSave(m_pDocument->GetPathName()) &&
           GalleryPage::UpdateIfPublished(*m_pDocument);
}
