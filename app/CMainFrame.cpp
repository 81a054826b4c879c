/*
 * Runs the main window: an MDI area of catalogue and image windows, with docks, menus, toolbars
 * and a status bar around it. A change of active window goes through OnActiveFrameChanged, which
 * points the menus, command router, docks, title and status text at the new window. New windows
 * are built in CreateChildFrame, and NewFrame collects the result from m_pLastCreatedFrame.
 * Documents, the recent-file list, views and the notice and progress sinks call back into this
 * object, so the destructor cuts those ties before the child windows go.
 */
#include "app/CMainFrame.h"

#include "app/BarState.h"
#include "app/CChildFrame.h"
#include "catalogue/CVelDoc.h"
#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/CView.h"
#include "framework/Prompt.h"
#include "views/CVelView.h"
#include "views/CatalogueCompanion.h"
#include "views/FindInFoldersDialog.h"
#include "views/FolderDock.h"
#include "views/IStatusSource.h"
#include "views/KeywordsDock.h"
#include "views/QtText.h"
#include "views/Resource.h"
#include "views/ThumbnailSizeSlider.h"
#include "views/ThumbnailStatus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include <memory>

// The icons live in velapp, a static library: the program must pull them in by name.
static void InitVelResources() {
    // Q_INIT_RESOURCE declares a function of its own and so cannot be used inside a namespace;
    // that keeps this helper out of the unnamed one below.
    Q_INIT_RESOURCE(vel);
}

namespace {

// Only marked for translation here; QTr translates it where it is used.
constexpr const char* kReady = N_("Ready");
constexpr int kNoticeMilliseconds = 20000;

} // namespace

// The callbacks given to m_menus use the message pane, which BuildStatusBar makes later, and
// m_navigator. They must therefore not run before construction has got that far.
CMainFrame::CMainFrame(CDocManager& docManager, ViewKit views, ProcessLauncher launcher,
                       QWidget* parent)
    : QMainWindow(parent), m_docManager(docManager), m_views(std::move(views)),
      m_launcher(std::move(launcher)), m_pMdiArea(new QMdiArea(this)),
      m_pFolderDock(new FolderDock(this)), m_pKeywordsDock(new KeywordsDock(this)), m_router(*this),
      m_menus(*this, m_router,
              {.menuClosed = [this] { m_pMessagePane->setText(IdleStatus()); },
               .windowMenuShown =
                   [this](QMenu& menu, int fixedCount) {
                       m_navigator.FillWindowMenu(menu, fixedCount);
                   }}),
      m_navigator(*this, m_docManager, m_views) {
    // Must come before the first icon path under ":/icons/" is used, or that icon would be empty.
    InitVelResources();
    setObjectName("MainFrame");
    setWindowTitle("Vel");
    setWindowIcon(QIcon(":/icons/vel.svg"));
    setAcceptDrops(true);
    m_pMdiArea->setViewMode(QMdiArea::SubWindowView);
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_pMdiArea);
    // Hidden until View > Folders shows it; the saved layout brings it back where it was.
    addDockWidget(Qt::LeftDockWidgetArea, m_pFolderDock);
    m_pFolderDock->hide();
    addDockWidget(Qt::RightDockWidgetArea, m_pKeywordsDock);
    m_pKeywordsDock->hide();
    connect(m_pFolderDock, &FolderDock::FolderActivated, this, [this](const QString& directory) {
        if (m_openDocumentFile)
            m_openDocumentFile(ToStdString(directory));
    });
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this] { OnActiveFrameChanged(); });

    BuildStatusBar();
    // A notice (thumbnails kept in the cache, say) waits in the status bar for a while instead
    // of stopping the user with a box.
    SetNoticeSink([this](const std::string& text) {
        // The slider gives the notice its room for as long as it shows.
        m_bNoticeShown = true;
        // Reads m_bNoticeShown, so the flag is set first. The slider returns when the message
        // times out or is cleared and messageChanged reports an empty text.
        ShowThumbnailSizeSlider();
        statusBar()->showMessage(ToQString(text), kNoticeMilliseconds);
    });
    // A long turn runs on this thread: its progress is painted at once, under a busy pointer.
    SetProgressSink([this](const std::string& text) {
        // An empty text ends the turn. Qt stacks override cursors, so one is pushed at the first
        // text only and popped once at the end: three progress texts and an empty one make one
        // push and one pop.
        if (text.empty()) {
            if (m_bProgressShown)
                QApplication::restoreOverrideCursor();
            m_bProgressShown = false;
            statusBar()->clearMessage();
            return;
        }
        if (!m_bProgressShown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bProgressShown = true;
        statusBar()->showMessage(ToQString(text));
        // repaint() draws at once; update() would wait for the event loop, which does not run
        // during the turn.
        statusBar()->repaint();
    });
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty() && m_bNoticeShown) {
            m_bNoticeShown = false;
            ShowThumbnailSizeSlider();
        }
    });
    AddCommands();
    // Handed over once AddCommands has filled the set.
    m_router.SetFrameCommands(&m_commands);

    // What the menus and the title show follows the documents and the recent-file list.
    m_docManager.SetDocumentChanged([this](CDocument& changed) {
        // A catalogue with changes not yet saved shows it in its windows' captions.
        for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
            auto* frame = qobject_cast<CChildFrame*>(window);
            if (frame && frame->GetDocument() == &changed)
                frame->setWindowModified(changed.IsModified());
        }
        UpdateTitle();
        m_router.RefreshAll();
    });
    m_docManager.GetRecentFiles().SetOnChanged([this] {
        m_menus.ShowRecentFiles(m_docManager.GetRecentFiles().GetPaths());
        m_router.RefreshAll();
    });
    // The callback above runs on later changes only, so the list as it stands now is shown by
    // hand.
    m_menus.ShowRecentFiles(m_docManager.GetRecentFiles().GetPaths());
    resize(1000, 720);
    // No window is open yet: this sets the menu bar for IDR_MAINFRAME, the plain "Vel" title and
    // the idle status text.
    OnActiveFrameChanged();
}

// The order matters: callbacks that capture this are emptied first, then the child windows are
// deleted, then the docks are cut off. subWindowList() returns its own list, so deleting windows
// while walking it is fine.
CMainFrame::~CMainFrame() {
    SetNoticeSink({});
    SetProgressSink({});
    // The views go below; none may tell this half-destroyed window of its status.
    if (auto* source = dynamic_cast<IStatusSource*>(m_pStatusView.data()))
        source->SetOnStatusChanged({});
    m_docManager.SetDocumentChanged({});
    m_docManager.GetRecentFiles().SetOnChanged({});
    // Child frames detach their views as they go; the documents must not call back into a
    // half-destroyed main window.
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList())
        delete window;
    // QWidget's destructor hides the dock after the command set is gone: its visibility must
    // no longer refresh that set (it looped in freed memory).
    disconnect(m_pFolderDock, nullptr, this, nullptr);
    disconnect(m_pKeywordsDock, nullptr, this, nullptr);
}

// Until this is called, the command for a new window does nothing, since m_pCatalogueTemplate is
// tested before use.
void CMainFrame::SetDocTemplates(const CDocTemplate* catalogueTemplate,
                                 const CDocTemplate* imageTemplate) {
    m_pCatalogueTemplate = catalogueTemplate;
    m_navigator.SetImageTemplate(imageTemplate);
}

// --- Commands and the status bar -----------------------------------------------------------------

void CMainFrame::AddCommands() {
    // MDIGetActive passes over a window that is closing, so these commands are disabled when no
    // other window is current.
    const auto hasWindow = [this] { return MDIGetActive() != nullptr; };
    m_commands.Add(ID_OPEN_EXPLORER, [this] { OnOpenExplorer(); }).EnabledWhen(hasWindow);
    m_commands
        .Add(ID_WINDOW_NEW,
             [this] {
                 // The new window shows the same document, not a copy. Started from an image
                 // window, it still opens a catalogue window, because the catalogue template is
                 // used.
                 CChildFrame* active = MDIGetActive();
                 if (active && active->GetDocument() && m_pCatalogueTemplate)
                     NewFrame(*m_pCatalogueTemplate, *active->GetDocument());
             })
        .EnabledWhen(hasWindow);
    m_commands.Add(ID_WINDOW_CASCADE, [this] { m_pMdiArea->cascadeSubWindows(); })
        .EnabledWhen(hasWindow);
    m_commands.Add(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); })
        .EnabledWhen(hasWindow);
    m_commands.Add(ID_WINDOW_ARRANGE, [this] { ArrangeIcons(); }).EnabledWhen(hasWindow);
    // Always enabled: without an image window of the active catalogue they do nothing.
    m_commands.Add(ID_WINDOW_CLOSE_IMAGES, [this] { m_navigator.CloseAllImages(); });
    m_commands.Add(ID_WINDOW_NEXT_IMAGE, [this] { m_navigator.NextImage(); });
    m_commands.Add(ID_WINDOW_PREV_IMAGE, [this] { m_navigator.PreviousImage(); });
    m_commands.Add(ID_WINDOW_ARRANGE_IMAGES, [this] { m_navigator.ArrangeImages(); });

    // Both the toggle and the check mark ask isHidden(), the bar's own state. isVisible() would
    // also be false while the main window is not showing, and the mark would then be wrong.
    for (const auto& [id, bar] : {std::pair{ID_VIEW_TOOLBAR, m_menus.GetToolBar()},
                                  std::pair{ID_VIEW_IMAGEBAR, m_menus.GetImageBar()}}) {
        m_commands.Add(id, [bar] { bar->setVisible(bar->isHidden()); }).CheckedWhen([bar] {
            return !bar->isHidden();
        });
        // The check marks follow the bars however they were shown or hidden (a toolbar's own
        // context menu, a restored layout).
        connect(bar, &QToolBar::visibilityChanged, this, [this] { m_commands.Refresh(); });
    }
    m_commands.Add(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); })
        .CheckedWhen([this] { return !statusBar()->isHidden(); });
    m_commands
        .Add(ID_VIEW_FOLDERS, [this] { m_pFolderDock->setVisible(m_pFolderDock->isHidden()); })
        .CheckedWhen([this] { return !m_pFolderDock->isHidden(); });
    connect(m_pFolderDock, &QDockWidget::visibilityChanged, this, [this] { m_commands.Refresh(); });
    m_commands
        .Add(ID_VIEW_KEYWORDS, [this] { m_pKeywordsDock->setVisible(m_pKeywordsDock->isHidden()); })
        .CheckedWhen([this] { return !m_pKeywordsDock->isHidden(); });
    connect(m_pKeywordsDock, &QDockWidget::visibilityChanged, this,
            [this] { m_commands.Refresh(); });
    // The dialog is kept between uses, so the roots are set anew at each opening to match the
    // folder dock. Selecting the old text lets typing replace it.
    m_commands.Add(ID_EDIT_FIND_IN_FOLDERS, [this] {
        FindInFoldersDialog& dialog = GetFindInFolders();
        dialog.SetRoots(m_pFolderDock->GetRoots());
        dialog.show();
        dialog.raise();
        dialog.activateWindow();
        dialog.GetTextEdit()->setFocus();
        dialog.GetTextEdit()->selectAll();
    });
    // QStatusBar has no visibilityChanged signal as toolbars and docks have, so eventFilter
    // watches its show and hide events to keep the check mark right.
    statusBar()->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_commands.Refresh();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::BuildStatusBar() {
    // No panes for the lock keys: Qt cannot tell their states, and blank panes tell nothing.
    m_pMessagePane = new QLabel(QTr(kReady), this);
    m_pMessagePane->setObjectName("MessagePane");
    statusBar()->addWidget(m_pMessagePane, 1);
    m_pThumbnailStatus = new ThumbnailStatus(this);
    statusBar()->addPermanentWidget(m_pThumbnailStatus);
    // Shown while a catalogue window is active, the only windows with thumbnails.
    m_pThumbnailSize = new ThumbnailSizeSlider(this);
    m_pThumbnailSize->hide();
    statusBar()->addPermanentWidget(m_pThumbnailSize);
}

// The active view's own text comes first; without a view, without IStatusSource or with an empty
// text, it is "Ready".
QString CMainFrame::IdleStatus() const {
    const auto* source = dynamic_cast<const IStatusSource*>(m_pStatusView.data());
    const QString text = source ? source->GetStatusText() : QString();
    return text.isEmpty() ? QTr(kReady) : text;
}

// One view at a time reports its status. The previous one loses its callback before the new one
// gets its own, so a view in the background cannot overwrite the pane.
void CMainFrame::FollowStatusOf(QWidget* view) {
    if (auto* previous = dynamic_cast<IStatusSource*>(m_pStatusView.data()))
        previous->SetOnStatusChanged({});
    m_pStatusView = view;
    if (auto* source = dynamic_cast<IStatusSource*>(view)) {
        // The pane shows idle text only if it equals m_strIdleStatus. If it does, both are
        // renewed; if a prompt stands there, only m_strIdleStatus is, and the prompt stays.
        // ShowStatusPrompt asks IdleStatus() afresh when the prompt ends.
        source->SetOnStatusChanged([this] {
            // A prompt shown for a menu item or a button stays until the pointer leaves it.
            if (!QApplication::activePopupWidget() && m_pMessagePane->text() == m_strIdleStatus)
                m_pMessagePane->setText(m_strIdleStatus = IdleStatus());
            else
                m_strIdleStatus = IdleStatus();
        });
    }
    m_strIdleStatus = IdleStatus();
    if (!QApplication::activePopupWidget())
        m_pMessagePane->setText(m_strIdleStatus);
}

FindInFoldersDialog& CMainFrame::GetFindInFolders() {
    // Made at the first use and then reused, so its signal is connected once and a picture opens
    // once.
    if (!m_pFindInFolders) {
        m_pFindInFolders = new FindInFoldersDialog(this);
        connect(m_pFindInFolders, &FindInFoldersDialog::PictureActivated, this,
                [this](const QString& path) {
                    if (m_openDocumentFile)
                        m_openDocumentFile(ToStdString(path));
                });
    }
    return *m_pFindInFolders;
}

QString CMainFrame::GetStatusMessage() const {
    return m_pMessagePane->text();
}

// An empty prompt while a menu is open means the pointer is on an item without a tip: the pane
// goes blank. The idle text comes back through the menuClosed callback.
void CMainFrame::ShowStatusPrompt(const QString& prompt) {
    if (!prompt.isEmpty())
        m_pMessagePane->setText(prompt);
    else
        m_pMessagePane->setText(QApplication::activePopupWidget() ? QString() : IdleStatus());
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // The tip is taken here because QMainWindow would show it with showMessage(), which covers
        // the message pane. Returning true keeps the event from going there.
        ShowStatusPrompt(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// --- Active window, menu bar, command state ------------------------------------------------------

void CMainFrame::OnActiveFrameChanged() {
    // May run several times for one change, from the area's signal, ActivateFrame and
    // CreateChildFrame, so each step here has to bear repeating. With no active window, the
    // router, thumbnail status and status text are given nothing to follow.
    CChildFrame* active = MDIGetActive();
    m_menus.ShowMenuBar(!active ? IDR_MAINFRAME : active->GetResourceId());
    auto* target = active ? dynamic_cast<ICommandTarget*>(active->GetViewWidget()) : nullptr;
    m_router.SetActiveView(target ? &target->GetCommands() : nullptr,
                           active && active->IsImageWindow());
    if (const auto* catalogue = dynamic_cast<const CVelDoc*>(GetActiveDocument()))
        m_pFolderDock->SelectFolder(catalogue->m_strDirectory);
    // An image window keeps the keywords of the list last active.
    if (auto* list = qobject_cast<CVelView*>(active ? active->GetViewWidget() : nullptr))
        m_pKeywordsDock->Follow(list);
    m_pThumbnailStatus->Follow(CatalogueCompanion::Of(GetActiveDocument()));
    ShowThumbnailSizeSlider();
    UpdateTitle();
    FollowStatusOf(active ? active->GetViewWidget() : nullptr);
}

void CMainFrame::ShowThumbnailSizeSlider() {
    const CChildFrame* active = MDIGetActive();
    m_pThumbnailSize->setVisible(!m_bNoticeShown && active &&
                                 active->GetResourceId() == IDR_VELTYPE);
}

void CMainFrame::UpdateTitle() {
    CDocument* document = GetActiveDocument();
    const auto* catalogue = dynamic_cast<const CVelDoc*>(document);
    const std::string name = catalogue  ? catalogue->GetDisplayName()
                             : document ? document->GetTitle()
                                        : std::string();
    // Qt draws "[*]" as "*" while the window is marked modified, else not at all.
    m_strCaption = name.empty() ? QString("Vel") : "Vel - " + ToQString(name) + "[*]";
    // m_strCaption is already set by now, so when changeEvent hears of the new title it finds the
    // two equal and leaves it alone.
    if (windowTitle() != m_strCaption)
        setWindowTitle(m_strCaption);
    setWindowModified(document && document->IsModified());
}

// Setting the title here raises the same event again; that inner call finds the title equal to
// m_strCaption and stops. An empty m_strCaption means UpdateTitle has not run yet.
void CMainFrame::changeEvent(QEvent* event) {
    // A maximised child window adds " - [its caption]" to the main window's: the caption would
    // say the catalogue twice ("Vel - DIR - [DIR]"). The caption stays Vel's own.
    if (event->type() == QEvent::WindowTitleChange && !m_strCaption.isEmpty() &&
        windowTitle() != m_strCaption)
        setWindowTitle(m_strCaption);
    QMainWindow::changeEvent(event);
}

void CMainFrame::ArrangeIcons() {
    // Minimized windows line up along the bottom edge, from the left.
    const QSize client = m_pMdiArea->viewport()->size();
    int x = 0;
    // Creation order keeps each window's place steady, whichever was active last. In a viewport
    // 600 high, two minimized windows of 160 x 30 land at (0, 570) and (160, 570).
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        window->move(x, client.height() - size.height());
        x += size.width();
    }
}

// --- Child frames --------------------------------------------------------------------------------

CChildFrame* CMainFrame::CreateChildFrame(int resourceId, CDocument& document) {
    QWidget* made = resourceId == IDR_IMAGETYPE
                        ? (m_views.makeImageView ? m_views.makeImageView(*this) : nullptr)
                        : (m_views.makeCatalogueView ? m_views.makeCatalogueView(*this) : nullptr);
    // Owns the widget until release() hands it to the frame. A widget that is not a CView is
    // deleted on the early return, and the caller gets nullptr.
    std::unique_ptr<QWidget> view(made);
    CView* docView = dynamic_cast<CView*>(view.get());
    if (!docView)
        return nullptr;
    auto* frame = new CChildFrame(resourceId, view.release());
    frame->setWindowIcon(
        QIcon(resourceId == IDR_IMAGETYPE ? ":/icons/image-window.svg" : ":/icons/catalogue.svg"));
    m_pMdiArea->addSubWindow(frame);
    if (resourceId != IDR_IMAGETYPE) {
        if (m_views.setPrinterSource)
            m_views.setPrinterSource(frame->GetViewWidget(), m_printerSource);
        // Three quarters of the viewport, but at least 320 x 240: 1000 x 700 gives 750 x 525,
        // while 400 x 300 would give 300 x 225 and is raised to the minimum.
        const QSize client = m_pMdiArea->viewport()->size();
        frame->resize(std::max(320, client.width() * 3 / 4),
                      std::max(240, client.height() * 3 / 4));
        // The last catalogue window maximised or restored decides how the next one opens.
        // Minimizing is left out, so it does not change that choice.
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates, Qt::WindowStates now) {
                    if (!(now & Qt::WindowMinimized))
                        m_bMaximiseCatalogues = now.testFlag(Qt::WindowMaximized);
                });
    }
    // The view joins the document before the window is shown and activated, as GetFrames finds
    // windows through the document's view list.
    document.AddView(docView);
    docView->OnInitialUpdate();
    if (resourceId != IDR_IMAGETYPE && m_bMaximiseCatalogues)
        frame->showMaximized();
    else
        frame->show();
    ActivateFrame(frame);
    m_pLastCreatedFrame = frame;
    OnActiveFrameChanged();
    return frame;
}

CChildFrame* CMainFrame::NewFrame(const CDocTemplate& docTemplate, CDocument& document) {
    // Cleared first, so that a window from an earlier call cannot be returned as the new one.
    m_pLastCreatedFrame = nullptr;
    if (!m_docManager.CreateFrame(docTemplate, document))
        return nullptr;
    return m_pLastCreatedFrame;
}

CDocument* CMainFrame::GetActiveDocument() const {
    CChildFrame* active = MDIGetActive();
    return active ? active->GetDocument() : nullptr;
}

CChildFrame* CMainFrame::MDIGetActive() const {
    // currentSubWindow() still names the window when the application is in the background, where
    // activeSubWindow() gives null. A closing frame counts as none, though it waits for its
    // deletion.
    auto* frame = qobject_cast<CChildFrame*>(m_pMdiArea->currentSubWindow());
    return frame && !frame->IsClosing() ? frame : nullptr;
}

void CMainFrame::ActivateFrame(CChildFrame* frame) {
    if (!frame)
        return;
    if (frame->isMinimized())
        frame->showNormal();
    else if (frame->isHidden())
        frame->show();
    m_pMdiArea->setActiveSubWindow(frame);
    frame->raise();
    // Called directly too, because the area signals nothing when the frame was already the active
    // one.
    OnActiveFrameChanged();
}

// The result is a list of its own, so callers can close frames while walking it even though that
// shortens the document's view list.
std::vector<CChildFrame*> CMainFrame::GetFrames(CDocument& document) const {
    std::vector<CChildFrame*> frames;
    for (CView* view : document.GetViews()) {
        CChildFrame* frame = CChildFrame::FromView(view);
        if (frame && !frame->IsClosing())
            frames.push_back(frame);
    }
    return frames;
}

std::vector<CChildFrame*> CMainFrame::GetImageFrames(CDocument& document) const {
    std::vector<CChildFrame*> frames;
    for (CChildFrame* frame : GetFrames(document)) {
        if (frame->IsImageWindow())
            frames.push_back(frame);
    }
    return frames;
}

void CMainFrame::ActivateDocument(CDocument& document) {
    const auto frames = GetFrames(document);
    if (!frames.empty())
        ActivateFrame(frames.front());
}

void CMainFrame::CloseDocumentFrames(CDocument& document) {
    // CloseNow skips the save prompt, so that question must be settled before. With three windows,
    // the first two views leave the document at once; the last stays until its frame is deleted.
    for (CChildFrame* frame : GetFrames(document))
        frame->CloseNow();
}

// --- Image windows, Open File Explorer -----------------------------------------------------------

void CMainFrame::OpenImageWindow(CVelDoc& document, CPicture& picture) {
    m_navigator.OpenImageFrame(document, picture);
}

void CMainFrame::OpenImageWindows(CVelDoc& document, const std::vector<CPicture*>& pictures) {
    m_navigator.OpenImageWindows(document, pictures);
}

void CMainFrame::OnOpenExplorer() {
    // An image window belongs to its catalogue's document, so the command opens the catalogue's
    // directory from there as well.
    auto* document = dynamic_cast<CVelDoc*>(GetActiveDocument());
    if (!document)
        return;
    // Absolute, so the opener can never take it for an option.
    OpenWithDesktop(m_launcher, QFileInfo(ToQString(document->m_strDirectory)).absoluteFilePath(),
                    QTr("Could not open in the file manager: %1"));
}

// --- Closing, dropped files ----------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
    // All questions are asked before anything closes, so a refusal here leaves every window open.
    if (!m_docManager.SaveAllModified()) {
        event->ignore();
        return;
    }
    m_docManager.CloseAllDocuments();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // One local file among the URLs is enough to accept the drag; dropEvent then skips those that
    // are not local.
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (!m_openDocumentFile)
        return;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            m_openDocumentFile(ToStdString(url.toLocalFile()));
    }
    event->acceptProposedAction();
    // The drag usually starts in another program, which still has the focus after the drop.
    activateWindow();
}
