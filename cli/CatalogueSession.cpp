#include "cli/CatalogueSession.h"

#include "catalogue/DirectoryScan.h"
#include "catalogue/GalleryPage.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "pictures/FileOperations.h"

#include <filesystem>

CatalogueSession::CatalogueSession(Options options) : m_options(std::move(options)) {
    m_manager.AddDocTemplate(std::make_unique<CDocTemplate>(
        1, CDocTemplate::Strings{"Vel", "Vel", "Catalogue Files (*.xml)", ".xml", "", ""},
        [this] {
            auto document = std::make_unique<CVelDoc>();
            document->SetScanThumbnails(m_options.thumbnails);
            document->SetScanProgress(m_options.progress);
            return document;
        },
        [](CDocument&) { return true; }));
    SetDirectoryChooser(this);
}

CatalogueSession::~CatalogueSession() {
    SetDirectoryChooser(nullptr);
    m_manager.CloseAllDocuments();
}

std::optional<std::string> CatalogueSession::ResolveDirectory(const std::string& directory) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(directory, error);
    if (error || !IsDirectory(absolute.string()))
        return std::nullopt;
    return DirectoryScan::TrimDirectory(absolute.lexically_normal().string());
}

CVelDoc* CatalogueSession::Open(const std::string& directory) {
    const std::optional<std::string> resolved = ResolveDirectory(directory);
    if (!resolved) {
        ShowPrompt("Not a directory: " + directory);
        return nullptr;
    }
    const std::string catalogueFile =
        DirectoryScan::JoinPath(*resolved, CVelDoc::kCatalogueFileName);
    CDocument* opened = nullptr;
    if (EntryExists(catalogueFile)) {
        opened = m_manager.OpenDocumentFile(catalogueFile);
    } else {
        m_chosen = *resolved;
        opened = m_manager.OnFileNew();
    }
    m_pDocument = dynamic_cast<CVelDoc*>(opened);
    return m_pDocument;
}

CVelDoc* CatalogueSession::OpenForChange(const std::string& directory) {
    CVelDoc* document = Open(directory);
    if (document && !document->GetPathName().empty() && !document->WasCatalogueFileRead()) {
        ShowPrompt("Nothing was changed: the catalogue file " + document->GetPathName() +
                   " could not be read, and saving would lose its descriptions. Repair or "
                   "remove it first.");
        return nullptr;
    }
    return document;
}

CPicture* CatalogueSession::OpenPicture(const std::string& imagePath) {
    const auto slash = imagePath.find_last_of('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : imagePath.substr(0, slash));
    const std::string imageName = FileNameOf(imagePath);
    CVelDoc* document = OpenForChange(directory);
    if (!document)
        return nullptr;
    for (int index = 0; index < document->GetPictureCount(); ++index) {
        CPicture* picture = document->GetPicture(index);
        if (picture && picture->GetImageName() == imageName)
            return picture;
    }
    ShowPrompt("Not a picture of the catalogue in " + document->m_strDirectory + ": " + imagePath);
    return nullptr;
}

bool CatalogueSession::Save() {
    // A published page follows every change a command saves, so it never shows what is gone.
    return m_pDocument && m_pDocument->DoSave(m_pDocument->GetPathName()) &&
           GalleryPage::UpdateIfPublished(*m_pDocument);
}
