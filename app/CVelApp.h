#pragma once

#include "app/CommandLineInfo.h"
#include "app/ProcessLauncher.h"
#include "app/QtFileDialogs.h"
#include "app/ViewKit.h"
#include "framework/CDocManager.h"
#include "framework/CDocument.h"
#include "views/CommandSet.h"
#include "views/ICommandTarget.h"

#include <memory>
#include <string>
#include <vector>

class CDocTemplate;
class CDocument;
class CMainFrame;
class QPrinter;
class QSettings;

// The application: settings, the recent-file list, the two document types, the main window,
// the command line, and the commands that belong to no window (New, Open, Save, the recent
// files, Print Setup, About, Exit).
class CVelApp : public ICommandTarget {
public:
    static constexpr const char* kOrganisation = "Local AppWizard-Generated Applications";
    static constexpr const char* kApplication = "Vel";
    static constexpr std::size_t kRecentFileCount = 4;

    struct Services {
        ViewKit views;
        ProcessLauncher launcher = DetachedProcessLauncher();
        // nullptr: QFileDialog.
        IFileDialogs* fileDialogs = nullptr;
    };

    explicit CVelApp(Services services);
    ~CVelApp() override;
    CVelApp(const CVelApp&) = delete;
    CVelApp& operator=(const CVelApp&) = delete;

    // The arguments after the program name. True when the program is to run its event loop.
    bool InitInstance(const std::vector<std::string>& arguments);
    // One heap for all the process's threads, as InitInstance sets before any worker starts.
    static void UseOneHeap();
    // Saves the bar layout as the main window goes, then the settings; returns the exit code:
    // 1 when a print the command line asked for failed, else 0.
    int ExitInstance();

    // The document now showing the file (also one already open), or nullptr. A directory opens
    // its catalogue: its pictures.xml when there is one, else a new catalogue of it; a picture
    // opens its directory's catalogue and its own image window.
    CDocument* OpenDocumentFile(const std::string& path);

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CDocManager& GetDocManager() { return m_docManager; }
    QSettings& GetSettings() const { return *m_pSettings; }
    bool IsUnregistered() const { return m_bUnregistered; }
    QString GetHomePage() const;
    const Services& GetServices() const { return m_services; }

    // New, Open, Close, Save, the recent files, Print Setup, About, Exit.
    CommandSet& GetCommands() override { return m_commands; }

    void OnAppAbout();
    void OnFileOpen();
    void OnFilePrintSetup();
    // The printer of Print Setup, which catalogue windows print on; made when first asked for.
    QPrinter& GetPrinter();

    // The image document type; valid from start-up on.
    const CDocTemplate* m_pImageTemplate = nullptr;

private:
    void AddCommands();
    void OpenRecentFile(std::size_t index);
    void RegisterDocTemplates();
    void LoadFolderRoots();
    void LoadRecentFiles();
    void SaveRecentFiles();
    bool ProcessShellCommand(const CommandLineInfo& info);
    bool PrintFile(const CommandLineInfo& info);
    CDocument* GetActiveDocument() const;

    Services m_services;
    QtFileDialogs m_qtFileDialogs;
    CommandSet m_commands;
    CDocManager m_docManager;
    std::unique_ptr<QSettings> m_pSettings;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<QPrinter> m_pPrinter;
    const CDocTemplate* m_pCatalogueTemplate = nullptr;
    bool m_bUnregistered = false;
    bool m_bExited = false;
    int m_nExitCode = 0;
};
