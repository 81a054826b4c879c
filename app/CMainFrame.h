#pragma once

#include "app/CommandRouter.h"
#include "app/MenuBuilder.h"
#include "app/ProcessLauncher.h"
#include "app/ViewKit.h"
#include "app/WindowNavigator.h"
#include "views/CommandSet.h"
#include "views/ICommandTarget.h"
#include "views/IImageWindowHost.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class CChildFrame;
class FindInFoldersDialog;
class FolderDock;
class KeywordsDock;
class CDocManager;
class CDocTemplate;
class CDocument;
class QLabel;
class QMdiArea;
class QPrinter;
class QToolBar;
class ThumbnailSizeSlider;
class ThumbnailStatus;

// Vel's main window: the MDI area with the catalogue and image windows, the status bar, dropped
// files, and the commands that act on the set of child windows (Open File Explorer, the Window
// menu, the bars). The menus and toolbars come from its MenuBuilder, moving among the child
// windows is its WindowNavigator's, and BarState keeps its layout between runs.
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
    // Catalogue windows open maximised, as the user left the last one.
    void SetMaximiseCatalogues(bool maximise) { m_bMaximiseCatalogues = maximise; }
    bool GetMaximiseCatalogues() const { return m_bMaximiseCatalogues; }
    // A new window of the type for the document, made through the document manager, or nullptr.
    CChildFrame* NewFrame(const CDocTemplate& docTemplate, CDocument& document);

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

    // The catalogue views' image windows, opened by the navigator.
    void OpenImageWindow(CVelDoc& document, CPicture& picture) override;
    void OpenImageWindows(CVelDoc& document, const std::vector<CPicture*>& pictures) override;
    WindowNavigator& GetNavigator() { return m_navigator; }

    // The main window's own commands: Open File Explorer, the Window menu, the bars.
    CommandSet& GetCommands() override { return m_commands; }
    // Carries a command out as its menu item would; false when it is disabled or nobody has it.
    bool ExecuteCommand(int id) { return m_router.Execute(id); }

    // IDR_MAINFRAME, IDR_VELTYPE or IDR_IMAGETYPE: the menu bar now shown.
    int GetMenuBarId() const { return m_menus.GetMenuBarId(); }
    QAction* GetAction(int id) const { return m_router.GetAction(id); }
    QAction* GetRecentFileAction(int index) const { return m_menus.GetRecentFileAction(index); }
    QToolBar* GetToolBar() const { return m_menus.GetToolBar(); }
    QToolBar* GetImageBar() const { return m_menus.GetImageBar(); }
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    QString GetStatusMessage() const;
    // View > Folders, and Edit > Find in Folders over the same roots (made when first asked).
    FolderDock& GetFolderDock() const { return *m_pFolderDock; }
    KeywordsDock& GetKeywordsDock() const { return *m_pKeywordsDock; }
    FindInFoldersDialog& GetFindInFolders();
    // The active catalogue's thumbnail work in the status bar.
    ThumbnailStatus* GetThumbnailStatus() const { return m_pThumbnailStatus; }
    ThumbnailSizeSlider* GetThumbnailSizeSlider() const { return m_pThumbnailSize; }
    // The status-bar prompt while a menu item is highlighted or a button hovered: empty text is
    // "Ready" unless a menu is open.
    void ShowStatusPrompt(const QString& prompt);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AddCommands();
    void BuildStatusBar();
    void OnActiveFrameChanged();
    void OnOpenExplorer();
    void UpdateTitle();
    // Shown while a catalogue window is active and no notice needs the room.
    void ShowThumbnailSizeSlider();
    // What the status line shows when no prompt is shown: the active view's status, or
    // "Ready".
    QString IdleStatus() const;
    void FollowStatusOf(QWidget* view);
    void ArrangeIcons();

    CDocManager& m_docManager;
    ViewKit m_views;
    ProcessLauncher m_launcher;
    std::function<void(const std::string&)> m_openDocumentFile;
    std::function<QPrinter*()> m_printerSource;
    const CDocTemplate* m_pCatalogueTemplate = nullptr;
    CChildFrame* m_pLastCreatedFrame = nullptr;

    QMdiArea* m_pMdiArea;
    QLabel* m_pMessagePane = nullptr;
    // The caption UpdateTitle gave the window.
    QString m_strCaption;
    bool m_bMaximiseCatalogues = false;
    // The view whose status the status line shows, and the text it showed last.
    QPointer<QWidget> m_pStatusView;
    QString m_strIdleStatus;
    FolderDock* m_pFolderDock;
    KeywordsDock* m_pKeywordsDock;
    FindInFoldersDialog* m_pFindInFolders = nullptr;
    ThumbnailStatus* m_pThumbnailStatus = nullptr;
    ThumbnailSizeSlider* m_pThumbnailSize = nullptr;
    // A notice is in the status bar.
    bool m_bNoticeShown = false;
    // A long piece of work shows how far it is, under a busy pointer.
    bool m_bProgressShown = false;
    CommandRouter m_router;
    MenuBuilder m_menus;
    WindowNavigator m_navigator;
    CommandSet m_commands;
};
