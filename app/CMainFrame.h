#pragma once

#include "app/CommandRouter.h"
#include "app/ProcessLauncher.h"
#include "app/ViewKit.h"
#include "views/CommandSet.h"
#include "views/ICommandTarget.h"
#include "views/IImageWindowHost.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <string>
#include <vector>

class CChildFrame;
class CDocManager;
class CDocTemplate;
class CDocument;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QSettings;
class QToolBar;

// Vel's main window: the MDI area with the catalogue and image windows, the menu bar of the
// active window's kind, both toolbars, the status bar, and the commands that act on the set of
// child windows (the image-window commands, Open File Explorer, the Window menu).
//
// Commands go first to the active window's view, then to the main window, then to the
// application (CommandRouter); a command nobody carries out shows disabled.
class CMainFrame : public QMainWindow, public IImageWindowHost, public ICommandTarget {
    Q_OBJECT
public:
    CMainFrame(CDocManager& docManager, ViewKit views, ProcessLauncher launcher,
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The application's commands: New, Open, Save, the recent files, About, Exit and so on.
    void SetAppCommands(CommandSet& commands) { m_router.SetAppCommands(&commands); }
    // Where dropped files go.
    void SetOpenDocumentFile(std::function<void(const std::string&)> open) {
        m_openDocumentFile = std::move(open);
    }
    // The printer that catalogue windows print on (the one Print Setup chose).
    void SetPrinterSource(std::function<QPrinter*()> printer) {
        m_printerSource = std::move(printer);
    }
    void SetDocTemplates(const CDocTemplate* catalogueTemplate, const CDocTemplate* imageTemplate);

    // The frame factory of both document types: a child frame with the type's view, attached
    // to the document, initially updated, shown and active. nullptr when no view was made.
    CChildFrame* CreateChildFrame(int resourceId, CDocument& document);

    // The active child window, or nullptr.
    CChildFrame* MDIGetActive() const;
    // The active child window's document, or nullptr.
    CDocument* GetActiveDocument() const;
    void ActivateFrame(CChildFrame* frame);
    // The document's windows in its view order; image windows only.
    std::vector<CChildFrame*> GetFrames(CDocument& document) const;
    std::vector<CChildFrame*> GetImageFrames(CDocument& document) const;
    // What the document manager asks of the shell.
    void ActivateDocument(CDocument& document);
    void CloseDocumentFrames(CDocument& document);

    // Image windows.
    void OpenImageWindow(CVelDoc& document, CPicture& picture) override;
    void OpenImageWindows(CVelDoc& document, const std::vector<CPicture*>& pictures) override;
    // The frame now showing the picture, or nullptr when no new window could be made.
    CChildFrame* OpenImageFrame(CVelDoc& document, CPicture& picture);
    void ArrangeFramesInGrid(const std::vector<CChildFrame*>& frames);
    void OnCloseAllImages();
    void OnNextImage();
    void OnPrevImage();
    void OnArrangeImages();
    void OnOpenExplorer();
    // Window > More Windows...: every child window by caption, the chosen one activated.
    void OnMoreWindows();

    // The main window's own commands: Open File Explorer, the Window menu, the bars.
    CommandSet& GetCommands() override { return m_commands; }
    // Carries a command out as its menu item would; false when it is disabled or nobody has it.
    bool ExecuteCommand(int id) { return m_router.Execute(id); }

    // IDR_MAINFRAME, IDR_VELTYPE or IDR_IMAGETYPE: the menu bar now shown.
    int GetMenuBarId() const { return m_nMenuBarId; }
    QAction* GetAction(int id) const;
    QAction* GetRecentFileAction(int index) const;
    QToolBar* GetToolBar() const { return m_wndToolBar; }
    QToolBar* GetImageBar() const { return m_wndImageBar; }
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    QString GetStatusMessage() const;
    // The status-bar prompt while a menu item is highlighted or a button hovered: empty text is
    // "Ready" unless a menu is open.
    void ShowStatusPrompt(const QString& prompt);

    void LoadBarState(QSettings& settings);
    void SaveBarState(QSettings& settings) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Activates the image window step places on from the active one, wrapping around.
    void StepImageWindow(int step);
    struct MenuSet {
        std::vector<QMenu*> popups;
        QMenu* windowMenu = nullptr;
        int windowMenuFixedCount = 0;
    };

    void CreateRecentFileItems();
    void AddCommands();
    MenuSet BuildMenuSet(int resourceId);
    void AddRecentFileItems(QMenu* menu);
    QToolBar* BuildToolBar(int resourceId, const QString& objectName, const QString& title);
    void BuildStatusBar();
    void OnActiveFrameChanged();
    void UpdateMenuBar();
    void UpdateRecentFileItems();
    void UpdateWindowMenu(const MenuSet& set);
    void UpdateTitle();
    void ArrangeIcons();

    CDocManager& m_docManager;
    ViewKit m_views;
    ProcessLauncher m_launcher;
    std::function<void(const std::string&)> m_openDocumentFile;
    std::function<QPrinter*()> m_printerSource;
    const CDocTemplate* m_pCatalogueTemplate = nullptr;
    const CDocTemplate* m_pImageTemplate = nullptr;
    CChildFrame* m_pLastCreatedFrame = nullptr;

    QMdiArea* m_pMdiArea;
    QToolBar* m_wndToolBar = nullptr;
    QToolBar* m_wndImageBar = nullptr;
    QLabel* m_pMessagePane = nullptr;
    CommandRouter m_router;
    CommandSet m_commands;
    QAction* m_pRecentFilePlaceholder = nullptr;
    std::vector<QAction*> m_recentFileActions;
    std::map<int, MenuSet> m_menuSets;
    int m_nMenuBarId = 0;
};
