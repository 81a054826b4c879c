#include "app/CVelApp.h"
#include "views/QtText.h"

#include "app/BarState.h"
#include "app/CAboutDlg.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/DiagnosticsLog.h"
#include "app/WebPageSettings.h"
#include "catalogue/CVelDoc.h"
#include "catalogue/CompanionFiles.h"
#include "catalogue/DirectoryScan.h"
#include "catalogue/gallery/GalleryPage.h"
#include "catalogue/storage/CatalogueOpener.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "framework/CDocTemplate.h"
#include "framework/PathNames.h"
#include "framework/Prompt.h"
#include "views/CImageViewer.h"
#include "views/CatalogueCompanion.h"
#include "views/ContactSheetPrinter.h"
#include "views/DisplayProfile.h"
#include "views/FolderDock.h"
#include "views/ListSettings.h"
#include "views/QtText.h"
#include "views/Resource.h"
#include "views/TagKeys.h"
#include "views/ThumbnailSize.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

#include <malloc.h>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr const char* kRecentFileSection = "Recent File List";
// Fit never enlarges a picture that fits at 100 % (View > Never Enlarge).
constexpr const char* kNeverEnlargeKey = "NeverEnlarge";
constexpr const char* kSlideshowIntervalKey = "SlideshowInterval";
constexpr const char* kAdvanceAfterTaggingKey = "AdvanceAfterTagging";
// Seconds of a video the slideshow plays before it goes on; 0 plays each to its end.
constexpr const char* kSlideshowVideoLimitKey = "SlideshowVideoLimit";
// A RAW and the JPEG of its base name shown as one item.
constexpr const char* kPairRawWithJpegKey = "PairRawWithJpeg";
// Every save also writes the descriptions into the pictures (Image menu).
constexpr const char* kWriteDescriptionsOnSave = "WriteDescriptionsOnSave";
constexpr const char* kOpenFilters = N_("Vel Files (*.xml);;All Files (*)");
// The folder tree's roots; an empty list is the user's choice too, so only a missing key means
// a first run.
constexpr const char* kFolderRootsKey = "Folders/Roots";

QString RecentFileKey(std::size_t index) {
    return QString("File%1").arg(index + 1);
}

// A picture file a path names: the directory holding it, resolved, and its file name.
std::optional<std::pair<std::string, std::string>> PictureFileOf(const std::string& path) {
    struct stat info {};
    const std::string name = FileNameOf(path);
    if (!DirectoryScan::IsPictureName(name) || ::stat(path.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto directory =
        CatalogueOpener::ResolveDirectory(CatalogueOpener::DirectoryHolding(path));
    if (!directory)
        return std::nullopt;
    return std::make_pair(*directory, name);
}

} // namespace

CVelApp::CVelApp(Services services) : m_services(std::move(services)) {
    AddCommands();
}

CVelApp::~CVelApp() {
    ExitInstance();
}

void CVelApp::UseOneHeap() {
    // glibc gives each thread that meets another in malloc a heap of its own and keeps what was
    // freed there for that thread: after a cold folder of progressive camera JPEGs each
    // thumbnail worker kept the coefficients of its largest decode, and the window held 650 MB
    // where the decodes at any one time needed 300. The workers allocate little and in large
    // pieces, so sharing one heap costs them no measurable time.
    ::mallopt(M_ARENA_MAX, 1);
}

bool CVelApp::InitInstance(const std::vector<std::string>& arguments) {
    UseOneHeap();
    m_pSettings = std::make_unique<QSettings>(kOrganisation, kApplication);
    ListSettings::SetStore(m_pSettings.get());
    ThumbnailSize::Set(ListSettings::LoadThumbnailSize());
    DiagnosticsLog::Install();
    // Threads that make thumbnails; 0 or none: one per processor core.
    ThumbnailScheduler::SetJobs(m_pSettings->value("Jobs", 0).toInt());
    CVelDoc::SetWriteDescriptionsOnSave(
        m_pSettings->value(kWriteDescriptionsOnSave, false).toBool());
    CImageViewer::SetNeverEnlarge(m_pSettings->value(kNeverEnlargeKey, true).toBool());
    TagKeys::SetAdvance(m_pSettings->value(kAdvanceAfterTaggingKey, false).toBool());
    // Seconds each picture of a slideshow stays; a fraction of a second is fine too.
    CImageViewer::SetSlideshowInterval(static_cast<int>(
        m_pSettings->value(kSlideshowIntervalKey, CImageViewer::kDefaultSlideshowInterval / 1000.0)
            .toDouble() *
        1000));
    CImageViewer::SetSlideshowVideoLimit(m_pSettings->value(kSlideshowVideoLimitKey, 0).toInt());
    CompanionFiles::SetPairRaw(m_pSettings->value(kPairRawWithJpegKey, true).toBool());
    // Image windows show pictures in the display's colours.
    DisplayProfile::Apply();
    LoadRecentFiles();
    RegisterDocTemplates();

    m_pMainFrame =
        std::make_unique<CMainFrame>(m_docManager, m_services.views, m_services.launcher);
    m_pMainFrame->SetAppCommands(m_commands);
    m_pMainFrame->SetDocTemplates(m_pCatalogueTemplate, m_pImageTemplate);
    m_pMainFrame->SetPrinterSource([this] { return &GetPrinter(); });
    m_pMainFrame->SetOpenDocumentFile([this](const std::string& path) { OpenDocumentFile(path); });
    LoadFolderRoots();
    // Kept as it is chosen, so a run that does not end well keeps it too.
    QObject::connect(&ThumbnailSize::Instance(), &ThumbnailSize::Changed, m_pMainFrame.get(),
                     [](int side) { ListSettings::SaveThumbnailSize(side); });
    BarState::Load(*m_pMainFrame, *m_pSettings);
    m_pMainFrame->SetMaximiseCatalogues(BarState::LoadCataloguesMaximised(*m_pSettings));
    m_qtFileDialogs.SetParent(m_pMainFrame.get());
    m_docManager.SetActivateDocument(
        [this](CDocument& document) { m_pMainFrame->ActivateDocument(document); });
    m_docManager.SetCloseDocumentViews(
        [this](CDocument& document) { m_pMainFrame->CloseDocumentFrames(document); });

    CommandLineInfo info = CommandLineInfo::Parse(arguments);
    // A bare start opens nothing and asks for no directory.
    if (info.m_nShellCommand == CommandLineInfo::ShellCommand::FileNew)
        info.m_nShellCommand = CommandLineInfo::ShellCommand::FileNothing;
    // Printing and unregistering end the program with the main window never shown; anything
    // else opens its windows in the shown main window, so they are sized for its real client.
    using Command = CommandLineInfo::ShellCommand;
    const bool staysHidden = info.m_nShellCommand == Command::FilePrint ||
                             info.m_nShellCommand == Command::FilePrintTo ||
                             info.m_nShellCommand == Command::AppUnregister;
    if (!staysHidden)
        m_pMainFrame->show();
    return ProcessShellCommand(info);
}

void CVelApp::LoadFolderRoots() {
    FolderDock& dock = m_pMainFrame->GetFolderDock();
    std::vector<std::string> roots;
    for (const QString& root : m_pSettings->value(kFolderRootsKey).toStringList())
        roots.push_back(ToStdString(root));
    // A first run shows the desktop's pictures folder, or the home folder without one.
    if (!m_pSettings->contains(kFolderRootsKey)) {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        roots.push_back(ToStdString(QFileInfo(pictures).isDir() ? pictures : QDir::homePath()));
    }
    dock.SetRoots(roots);
    QObject::connect(&dock, &FolderDock::RootsChanged, m_pMainFrame.get(), [this] {
        QStringList saved;
        for (const std::string& root : m_pMainFrame->GetFolderDock().GetRoots())
            saved.push_back(ToQString(root));
        m_pSettings->setValue(kFolderRootsKey, saved);
    });
}

void CVelApp::RegisterDocTemplates() {
    auto makeDocument = [this] {
        auto document = std::make_unique<CVelDoc>();
        // The window comes at once; thumbnails are made behind it.
        CatalogueCompanion::Attach(*document);
        document->SetUpdatesWebPage([this](const std::string& directory) {
            return WebPageSettings(*m_pSettings).UpdatesOnSave(directory);
        });
        return document;
    };
    m_pCatalogueTemplate = m_docManager.AddDocTemplate(std::make_unique<CDocTemplate>(
        IDR_VELTYPE,
        CDocTemplate::Strings{"Vel", "Vel", "Vel Files (*.xml)", ".xml", "Vel.Document",
                              "Vel Document"},
        makeDocument, [this](CDocument& document) {
            return m_pMainFrame && m_pMainFrame->CreateChildFrame(IDR_VELTYPE, document);
        }));
    m_pImageTemplate = m_docManager.AddDocTemplate(std::make_unique<CDocTemplate>(
        IDR_IMAGETYPE, CDocTemplate::Strings{"", "", "", "", "Vel.Document", "Vel Document"},
        makeDocument, [this](CDocument& document) {
            return m_pMainFrame && m_pMainFrame->CreateChildFrame(IDR_IMAGETYPE, document);
        }));
}

bool CVelApp::ProcessShellCommand(const CommandLineInfo& info) {
    using Command = CommandLineInfo::ShellCommand;
    switch (info.m_nShellCommand) {
    case Command::FileNew:
        m_docManager.OnFileNew();
        return true;
    case Command::FileOpen:
        // A path that opens nothing has said why; the program stays, as after a recent file
        // that is gone, so another can be opened.
        OpenDocumentFile(info.m_strFileName);
        return true;
    case Command::FilePrint:
    case Command::FilePrintTo:
        // Nobody watches a print started from the command line: a failure says so and ends
        // the program with a failure status.
        if (!PrintFile(info))
            m_nExitCode = 1;
        return false;
    case Command::AppUnregister:
        m_pSettings->clear();
        m_pSettings->sync();
        m_bUnregistered = true;
        ShowPrompt(Tr("System registry entries have been removed and the INI file (if any) was "
                      "deleted."));
        return false;
    case Command::FileDDE:
    case Command::FileNothing:
        return true;
    }
    return true;
}

bool CVelApp::PrintFile(const CommandLineInfo& info) {
    auto* document = dynamic_cast<CVelDoc*>(OpenDocumentFile(info.m_strFileName));
    if (!document || !m_services.views.printCatalogue)
        return false;
    // Nobody watches the thumbnails come: the sheet is printed once they are all there.
    document->FinishThumbnails();
    QPrinter printer(QPrinter::HighResolution);
    if (info.m_nShellCommand == CommandLineInfo::ShellCommand::FilePrintTo)
        printer.setPrinterName(ToQString(info.m_strPrinterName));
    printer.setDocName(ContactSheetPrinter::Title(*document));
    if (m_services.views.printCatalogue(*document, printer))
        return true;
    ShowPrompt(Tr(ContactSheetPrinter::kPrintFailed));
    return false;
}

int CVelApp::ExitInstance() {
    if (m_bExited || !m_pSettings)
        return m_nExitCode;
    m_bExited = true;
    if (m_pMainFrame) {
        const bool cataloguesMaximised = m_pMainFrame->GetMaximiseCatalogues();
        m_docManager.CloseAllDocuments();
        if (!m_bUnregistered) {
            BarState::Save(*m_pMainFrame, *m_pSettings);
            BarState::SaveCataloguesMaximised(*m_pSettings, cataloguesMaximised);
        }
        m_docManager.SetActivateDocument({});
        m_docManager.SetCloseDocumentViews({});
        m_pMainFrame.reset();
    }
    if (!m_bUnregistered) {
        SaveRecentFiles();
        m_pSettings->setValue(kNeverEnlargeKey, CImageViewer::GetNeverEnlarge());
        m_pSettings->setValue(kSlideshowIntervalKey, CImageViewer::GetSlideshowInterval() / 1000.0);
        m_pSettings->setValue(kAdvanceAfterTaggingKey, TagKeys::GetAdvance());
        m_pSettings->setValue(kSlideshowVideoLimitKey, CImageViewer::GetSlideshowVideoLimit());
        m_pSettings->setValue(kPairRawWithJpegKey, CompanionFiles::GetPairRaw());
    }
    ListSettings::SetStore(nullptr);
    DiagnosticsLog::Uninstall();
    m_pSettings->sync();
    return m_nExitCode;
}

void CVelApp::LoadRecentFiles() {
    std::vector<std::string> paths;
    m_pSettings->beginGroup(kRecentFileSection);
    for (std::size_t k = 0; k < kRecentFileCount; ++k) {
        const QString path = m_pSettings->value(RecentFileKey(k)).toString();
        if (!path.isEmpty())
            paths.push_back(ToStdString(path));
    }
    m_pSettings->endGroup();
    m_docManager.GetRecentFiles().Assign(paths);
}

void CVelApp::SaveRecentFiles() {
    m_pSettings->remove(kRecentFileSection);
    m_pSettings->beginGroup(kRecentFileSection);
    const auto& paths = m_docManager.GetRecentFiles().GetPaths();
    for (std::size_t k = 0; k < paths.size() && k < kRecentFileCount; ++k)
        m_pSettings->setValue(RecentFileKey(k), ToQString(paths[k]));
    m_pSettings->endGroup();
}

CDocument* CVelApp::OpenDocumentFile(const std::string& path) {
    // A mistyped path opens nothing (no empty catalogue of a folder that is not there) and so
    // never enters the recent files.
    if (const auto missing = CatalogueOpener::MissingPathMessage(path)) {
        ShowPrompt(*missing);
        return nullptr;
    }
    if (const auto directory = CatalogueOpener::ResolveDirectory(path))
        return CatalogueOpener::OpenDirectory(m_docManager, *directory);
    // A picture (named on the command line, dropped on the window) opens in its window, in the
    // catalogue of its directory, rather than being read as a broken catalogue file.
    if (const auto picture = PictureFileOf(path)) {
        CVelDoc* catalogue = CatalogueOpener::OpenDirectory(m_docManager, picture->first);
        if (CPicture* shown = catalogue ? catalogue->FindImage(picture->second) : nullptr)
            m_pMainFrame->OpenImageWindow(*catalogue, *shown);
        return catalogue;
    }
    return m_docManager.OpenDocumentFile(path);
}

QString CVelApp::GetHomePage() const {
    return m_pSettings->value("HomePage").toString();
}

CDocument* CVelApp::GetActiveDocument() const {
    return m_pMainFrame ? m_pMainFrame->GetActiveDocument() : nullptr;
}

void CVelApp::AddCommands() {
    m_commands.Add(ID_FILE_NEW, [this] { m_docManager.OnFileNew(); });
    // A choice of one of the values, a command each, checked while it is the one set.
    const auto addChoice = [this](std::span<const std::pair<int, int>> choices, void (*set)(int),
                                  int (*get)()) {
        for (const auto& [id, value] : choices) {
            m_commands
                .Add(id,
                     [this, set, value] {
                         set(value);
                         m_commands.Refresh();
                     })
                .CheckedWhen([get, value] { return get() == value; });
        }
    };
    // The slideshow's interval, for the slideshows started from any window from now on.
    const std::pair<int, int> intervals[] = {
        {ID_VIEW_SLIDESHOW_2S, 2000}, {ID_VIEW_SLIDESHOW_3S, 3000}, {ID_VIEW_SLIDESHOW_4S, 4000},
        {ID_VIEW_SLIDESHOW_5S, 5000}, {ID_VIEW_SLIDESHOW_8S, 8000}, {ID_VIEW_SLIDESHOW_10S, 10000}};
    addChoice(intervals, CImageViewer::SetSlideshowInterval, CImageViewer::GetSlideshowInterval);
    // How much of a video the slideshow plays, in seconds; 0 to its end.
    const std::pair<int, int> videoLimits[] = {{ID_VIEW_SLIDESHOW_VIDEO_WHOLE, 0},
                                               {ID_VIEW_SLIDESHOW_VIDEO_5S, 5},
                                               {ID_VIEW_SLIDESHOW_VIDEO_10S, 10},
                                               {ID_VIEW_SLIDESHOW_VIDEO_30S, 30}};
    addChoice(videoLimits, CImageViewer::SetSlideshowVideoLimit,
              CImageViewer::GetSlideshowVideoLimit);
    m_commands
        .Add(ID_VIEW_PAIR_RAW,
             [this] {
                 CompanionFiles::SetPairRaw(!CompanionFiles::GetPairRaw());
                 m_commands.Refresh();
             })
        .CheckedWhen([] { return CompanionFiles::GetPairRaw(); });
    m_commands.Add(ID_FILE_OPEN, [this] { OnFileOpen(); });
    m_commands.Add(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    m_commands.Add(ID_APP_ABOUT, [this] { OnAppAbout(); });
    m_commands.Add(ID_APP_EXIT, [this] { m_pMainFrame->close(); });

    const auto hasDocument = [this] { return GetActiveDocument() != nullptr; };
    m_commands
        .Add(ID_FILE_CLOSE,
             [this] {
                 if (CDocument* document = GetActiveDocument())
                     m_docManager.CloseDocument(*document);
             })
        .EnabledWhen(hasDocument);
    // Both write pictures.xml in the catalogue's directory; there is no name to ask for.
    const auto save = [this] {
        if (auto* document = dynamic_cast<CVelDoc*>(GetActiveDocument()))
            document->DoSave(document->GetCatalogueFilePath());
    };
    m_commands.Add(ID_FILE_SAVE, save).EnabledWhen(hasDocument);
    m_commands.Add(ID_FILE_SAVE_AS, save).EnabledWhen(hasDocument);

    const auto catalogue = [this] { return dynamic_cast<CVelDoc*>(GetActiveDocument()); };
    const auto hasCatalogue = [catalogue] { return catalogue() != nullptr; };
    m_commands
        .Add(ID_FILE_PUBLISH,
             [this, catalogue] {
                 CVelDoc* document = catalogue();
                 // Whoever publishes a page wants it to show what they change next.
                 if (document && GalleryPage::Publish(*document))
                     WebPageSettings(*m_pSettings).SetUpdatesOnSave(document->GetDirectory(), true);
                 m_commands.Refresh();
             })
        .EnabledWhen(hasCatalogue);
    m_commands
        .Add(ID_FILE_UPDATE_WEB_PAGE,
             [this, catalogue] {
                 if (CVelDoc* document = catalogue()) {
                     WebPageSettings settings(*m_pSettings);
                     settings.SetUpdatesOnSave(document->GetDirectory(),
                                               !settings.UpdatesOnSave(document->GetDirectory()));
                 }
                 m_commands.Refresh();
             })
        .EnabledWhen(hasCatalogue)
        .CheckedWhen([this, catalogue] {
            const CVelDoc* document = catalogue();
            return document && m_pSettings &&
                   WebPageSettings(*m_pSettings).UpdatesOnSave(document->GetDirectory());
        });

    m_commands
        .Add(ID_IMAGE_WRITE_DESCRIPTIONS,
             [catalogue] {
                 if (CVelDoc* document = catalogue())
                     document->WriteDescriptionsIntoPictures();
             })
        .EnabledWhen(hasCatalogue);
    m_commands
        .Add(ID_IMAGE_WRITE_DESCRIPTIONS_ON_SAVE,
             [this] {
                 const bool write = !CVelDoc::GetWriteDescriptionsOnSave();
                 CVelDoc::SetWriteDescriptionsOnSave(write);
                 m_pSettings->setValue(kWriteDescriptionsOnSave, write);
                 m_commands.Refresh();
             })
        .CheckedWhen([] { return CVelDoc::GetWriteDescriptionsOnSave(); });

    for (std::size_t index = 0; index < kRecentFileCount; ++index) {
        m_commands
            .Add(ID_FILE_MRU_FILE1 + static_cast<int>(index),
                 [this, index] { OpenRecentFile(index); })
            .EnabledWhen(
                [this, index] { return index < m_docManager.GetRecentFiles().GetPaths().size(); });
    }
}

void CVelApp::OpenRecentFile(std::size_t index) {
    const auto& paths = m_docManager.GetRecentFiles().GetPaths();
    if (index < paths.size()) {
        // A copy: opening the file reorders the list.
        const std::string path = paths[index];
        // A catalogue that has gone (a card taken out, a folder moved) may leave the list.
        if (const auto missing = CatalogueOpener::MissingPathMessage(path)) {
            if (ShowPrompt(Fill(Tr("%1\n\nRemove it from the recent files?"), *missing),
                           PromptButtons::YesNo) == PromptAnswer::Yes)
                m_docManager.GetRecentFiles().Remove(index);
            return;
        }
        OpenDocumentFile(path);
    }
}

void CVelApp::OnAppAbout() {
    CAboutDlg about(m_services.launcher, GetHomePage(), m_pMainFrame.get());
    about.exec();
}

void CVelApp::OnFileOpen() {
    IFileDialogs& dialogs = m_services.fileDialogs ? *m_services.fileDialogs : m_qtFileDialogs;
    if (const auto path = dialogs.GetOpenFileName(Tr(kOpenFilters)))
        OpenDocumentFile(*path);
}

QPrinter& CVelApp::GetPrinter() {
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_pPrinter;
}

void CVelApp::OnFilePrintSetup() {
    // The print dialog on the shared printer: the printer, its properties, paper and
    // orientation, kept for every later print. It prints nothing, so its button says OK.
    QPrintDialog dialog(&GetPrinter(), m_pMainFrame.get());
    dialog.setWindowTitle(QTr("Print Setup"));
    for (auto* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QTr("OK"));
    }
    dialog.exec();
}
