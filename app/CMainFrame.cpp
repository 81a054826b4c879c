#include "app/CMainFrame.h"

#include "app/CChildFrame.h"
#include "app/GridLayout.h"
#include "app/ResourceTables.h"
#include "catalogue/CVelDoc.h"
#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/CView.h"
#include "views/QtText.h"
#include "views/Resource.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include <memory>

// The icons live in velapp, a static library: the program must pull them in by name.
static void InitVelResources() {
    Q_INIT_RESOURCE(vel);
}

namespace {

constexpr const char* kBarStateGroup = "VelBarState";
constexpr const char* kReady = "Ready";
constexpr int kWindowListLength = 9;

} // namespace

CMainFrame::CMainFrame(CDocManager& docManager, ViewKit views, ProcessLauncher launcher,
                       QWidget* parent)
    : QMainWindow(parent), m_docManager(docManager), m_views(std::move(views)),
      m_launcher(std::move(launcher)), m_pMdiArea(new QMdiArea(this)), m_router(*this) {
    InitVelResources();
    setObjectName("MainFrame");
    setWindowTitle("Vel");
    setWindowIcon(QIcon(":/icons/vel.svg"));
    setAcceptDrops(true);
    m_pMdiArea->setViewMode(QMdiArea::SubWindowView);
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this] { OnActiveFrameChanged(); });

    CreateRecentFileItems();
    for (int id : {IDR_MAINFRAME, IDR_VELTYPE, IDR_IMAGETYPE})
        m_menuSets[id] = BuildMenuSet(id);
    m_wndToolBar = BuildToolBar(IDR_MAINFRAME, "MainToolBar", "Standard");
    addToolBarBreak(Qt::TopToolBarArea);
    m_wndImageBar = BuildToolBar(IDR_IMAGEBAR, "ImageToolBar", "Image");
    BuildStatusBar();
    AddCommands();
    m_router.SetFrameCommands(&m_commands);

    // What the menus and the title show follows the documents and the recent-file list.
    m_docManager.SetDocumentChanged([this](CDocument&) {
        UpdateTitle();
        m_router.RefreshAll();
    });
    m_docManager.GetRecentFiles().SetOnChanged([this] {
        UpdateRecentFileItems();
        m_router.RefreshAll();
    });
    UpdateRecentFileItems();
    resize(1000, 720);
    OnActiveFrameChanged();
}

CMainFrame::~CMainFrame() {
    m_docManager.SetDocumentChanged({});
    m_docManager.GetRecentFiles().SetOnChanged({});
    // Child frames detach their views as they go; the documents must not call back into a
    // half-destroyed main window.
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList())
        delete window;
}

void CMainFrame::SetDocTemplates(const CDocTemplate* catalogueTemplate,
                                 const CDocTemplate* imageTemplate) {
    m_pCatalogueTemplate = catalogueTemplate;
    m_pImageTemplate = imageTemplate;
}

// --- Actions, menus, toolbars, status bar -------------------------------------------------------

void CMainFrame::CreateRecentFileItems() {
    m_pRecentFilePlaceholder = new QAction(ToQString(resources::MenuText(ID_FILE_MRU_FILE1)), this);
    m_pRecentFilePlaceholder->setEnabled(false);
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id)
        m_recentFileActions.push_back(m_router.GetAction(id));
}

void CMainFrame::AddCommands() {
    const auto hasWindow = [this] { return MDIGetActive() != nullptr; };
    m_commands.Add(ID_OPEN_EXPLORER, [this] { OnOpenExplorer(); }).EnabledWhen(hasWindow);
    m_commands
        .Add(ID_WINDOW_NEW,
             [this] {
                 CChildFrame* active = MDIGetActive();
                 if (active && active->GetDocument() && m_pCatalogueTemplate)
                     m_docManager.CreateFrame(*m_pCatalogueTemplate, *active->GetDocument());
             })
        .EnabledWhen(hasWindow);
    m_commands.Add(ID_WINDOW_CASCADE, [this] { m_pMdiArea->cascadeSubWindows(); })
        .EnabledWhen(hasWindow);
    m_commands.Add(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); })
        .EnabledWhen(hasWindow);
    m_commands.Add(ID_WINDOW_ARRANGE, [this] { ArrangeIcons(); }).EnabledWhen(hasWindow);
    // Always enabled: without an image window of the active catalogue they do nothing.
    m_commands.Add(ID_WINDOW_CLOSE_IMAGES, [this] { OnCloseAllImages(); });
    m_commands.Add(ID_WINDOW_NEXT_IMAGE, [this] { OnNextImage(); });
    m_commands.Add(ID_WINDOW_PREV_IMAGE, [this] { OnPrevImage(); });
    m_commands.Add(ID_WINDOW_ARRANGE_IMAGES, [this] { OnArrangeImages(); });

    m_commands.Add(ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setVisible(m_wndToolBar->isHidden()); })
        .CheckedWhen([this] { return !m_wndToolBar->isHidden(); });
    m_commands.Add(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); })
        .CheckedWhen([this] { return !statusBar()->isHidden(); });
    // The check marks follow the bars however they were shown or hidden (a toolbar's own
    // context menu, a restored layout).
    connect(m_wndToolBar, &QToolBar::visibilityChanged, this, [this] { m_commands.Refresh(); });
    statusBar()->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_commands.Refresh();
    return QMainWindow::eventFilter(watched, event);
}

CMainFrame::MenuSet CMainFrame::BuildMenuSet(int resourceId) {
    MenuSet set;
    for (const auto& popup : resources::MenuBar(resourceId)) {
        auto* menu = new QMenu(ToQString(popup.title), this);
        for (int id : popup.items) {
            if (id == resources::kSeparator)
                menu->addSeparator();
            else if (id == ID_FILE_MRU_FILE1)
                AddRecentFileItems(menu);
            else
                menu->addAction(m_router.GetAction(id));
        }
        connect(menu, &QMenu::aboutToHide, this, [this] { m_pMessagePane->setText(kReady); });
        if (popup.title == "&Window") {
            set.windowMenu = menu;
            set.windowMenuFixedCount = static_cast<int>(menu->actions().size());
        }
        set.popups.push_back(menu);
    }
    if (set.windowMenu) {
        QMenu* windowMenu = set.windowMenu;
        const int fixed = set.windowMenuFixedCount;
        connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu, fixed] {
            UpdateWindowMenu(MenuSet{{}, windowMenu, fixed});
        });
    }
    return set;
}

void CMainFrame::AddRecentFileItems(QMenu* menu) {
    menu->addAction(m_pRecentFilePlaceholder);
    for (QAction* action : m_recentFileActions)
        menu->addAction(action);
}

QToolBar* CMainFrame::BuildToolBar(int resourceId, const QString& objectName,
                                   const QString& title) {
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(objectName);
    bar->setIconSize(QSize(16, 16));
    bar->setFloatable(true);
    bar->setMovable(true);
    for (int id : resources::ToolBar(resourceId)) {
        if (id == resources::kSeparator)
            bar->addSeparator();
        else
            bar->addAction(m_router.GetAction(id));
    }
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void CMainFrame::BuildStatusBar() {
    m_pMessagePane = new QLabel(kReady, this);
    m_pMessagePane->setObjectName("MessagePane");
    statusBar()->addWidget(m_pMessagePane, 1);
    // Qt cannot tell the lock keys' states portably, so the indicator panes stay blank.
    for (const char* name : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(this);
        pane->setObjectName(QString("Indicator") + name);
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(name) + 8);
        statusBar()->addPermanentWidget(pane);
    }
}

QAction* CMainFrame::GetAction(int id) const {
    return m_router.GetAction(id);
}

QAction* CMainFrame::GetRecentFileAction(int index) const {
    if (index < 0 || index >= static_cast<int>(m_recentFileActions.size()))
        return nullptr;
    return m_recentFileActions[static_cast<std::size_t>(index)];
}

QString CMainFrame::GetStatusMessage() const {
    return m_pMessagePane->text();
}

void CMainFrame::ShowStatusPrompt(const QString& prompt) {
    if (!prompt.isEmpty())
        m_pMessagePane->setText(prompt);
    else
        m_pMessagePane->setText(QApplication::activePopupWidget() ? QString() : QString(kReady));
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        ShowStatusPrompt(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// --- Active window, menu bar, command state ----------------------------------------------------

void CMainFrame::OnActiveFrameChanged() {
    UpdateMenuBar();
    CChildFrame* active = MDIGetActive();
    auto* target = active ? dynamic_cast<ICommandTarget*>(active->GetViewWidget()) : nullptr;
    m_router.SetActiveView(target ? &target->GetCommands() : nullptr,
                           active && active->IsImageWindow());
    UpdateTitle();
}

void CMainFrame::UpdateMenuBar() {
    CChildFrame* active = MDIGetActive();
    const int wanted = !active ? IDR_MAINFRAME : active->GetResourceId();
    if (wanted == m_nMenuBarId)
        return;
    m_nMenuBarId = wanted;
    menuBar()->clear();
    for (QMenu* menu : m_menuSets.at(wanted).popups)
        menuBar()->addMenu(menu);
}

void CMainFrame::UpdateWindowMenu(const MenuSet& set) {
    QList<QAction*> actions = set.windowMenu->actions();
    for (int k = set.windowMenuFixedCount; k < actions.size(); ++k) {
        set.windowMenu->removeAction(actions[k]);
        actions[k]->deleteLater();
    }
    std::vector<CChildFrame*> frames;
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<CChildFrame*>(window);
        if (frame && !frame->IsClosing())
            frames.push_back(frame);
    }
    if (frames.empty())
        return;
    set.windowMenu->addSeparator();
    CChildFrame* active = MDIGetActive();
    for (std::size_t k = 0; k < frames.size() && k < kWindowListLength; ++k) {
        CChildFrame* frame = frames[k];
        QString caption = frame->windowTitle();
        caption.replace("&", "&&");
        QAction* item = set.windowMenu->addAction(QString("&%1 %2").arg(k + 1).arg(caption));
        item->setCheckable(true);
        item->setChecked(frame == active);
        connect(item, &QAction::triggered, this, [this, frame] {
            for (QMdiSubWindow* window : m_pMdiArea->subWindowList()) {
                if (window == frame)
                    ActivateFrame(frame);
            }
        });
    }
    // The windows past the ninth are reached through a list of all of them.
    if (frames.size() > kWindowListLength)
        connect(set.windowMenu->addAction("&More Windows..."), &QAction::triggered, this,
                [this] { OnMoreWindows(); });
}

void CMainFrame::OnMoreWindows() {
    std::vector<CChildFrame*> frames;
    QStringList captions;
    int current = 0;
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<CChildFrame*>(window);
        if (!frame || frame->IsClosing())
            continue;
        if (frame == MDIGetActive())
            current = static_cast<int>(frames.size());
        frames.push_back(frame);
        captions << frame->windowTitle();
    }
    if (frames.empty())
        return;
    QInputDialog dialog(this);
    dialog.setWindowTitle("Select Window");
    dialog.setLabelText("Select &window:");
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(captions);
    dialog.setTextValue(captions[current]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto chosen = static_cast<std::size_t>(captions.indexOf(dialog.textValue()));
    // Captions may repeat (two windows of one catalogue): the list's own row decides.
    const auto* list = dialog.findChild<QListView*>();
    const std::size_t row = list && list->currentIndex().isValid()
                                ? static_cast<std::size_t>(list->currentIndex().row())
                                : chosen;
    if (row < frames.size())
        ActivateFrame(frames[row]);
}

void CMainFrame::UpdateRecentFileItems() {
    const auto& paths = m_docManager.GetRecentFiles().GetPaths();
    m_pRecentFilePlaceholder->setVisible(paths.empty());
    for (std::size_t k = 0; k < m_recentFileActions.size(); ++k) {
        QAction* action = m_recentFileActions[k];
        action->setVisible(k < paths.size());
        if (k < paths.size())
            action->setText(ToQString(resources::RecentFileMenuText(k, paths[k])));
    }
}

void CMainFrame::UpdateTitle() {
    CDocument* document = GetActiveDocument();
    const QString title = document && !document->GetTitle().empty()
                              ? "Vel - " + ToQString(document->GetTitle())
                              : "Vel";
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::ArrangeIcons() {
    // Minimized windows line up along the bottom edge, from the left.
    const QSize client = m_pMdiArea->viewport()->size();
    int x = 0;
    for (QMdiSubWindow* window : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        window->move(x, client.height() - size.height());
        x += size.width();
    }
}

// --- Child frames ------------------------------------------------------------------------------

CChildFrame* CMainFrame::CreateChildFrame(int resourceId, CDocument& document) {
    QWidget* made = resourceId == IDR_IMAGETYPE
                        ? (m_views.makeImageView ? m_views.makeImageView() : nullptr)
                        : (m_views.makeCatalogueView ? m_views.makeCatalogueView(*this) : nullptr);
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
        const QSize client = m_pMdiArea->viewport()->size();
        frame->resize(std::max(320, client.width() * 3 / 4),
                      std::max(240, client.height() * 3 / 4));
    }
    document.AddView(docView);
    docView->OnInitialUpdate();
    frame->show();
    ActivateFrame(frame);
    m_pLastCreatedFrame = frame;
    OnActiveFrameChanged();
    return frame;
}

CDocument* CMainFrame::GetActiveDocument() const {
    CChildFrame* active = MDIGetActive();
    return active ? active->GetDocument() : nullptr;
}

CChildFrame* CMainFrame::MDIGetActive() const {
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
    OnActiveFrameChanged();
}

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
    for (CChildFrame* frame : GetFrames(document))
        frame->CloseNow();
}

// --- Image windows -----------------------------------------------------------------------------

CChildFrame* CMainFrame::OpenImageFrame(CVelDoc& document, CPicture& picture) {
    for (CChildFrame* frame : GetImageFrames(document)) {
        if (m_views.getPicture && m_views.getPicture(frame->GetViewWidget()) == &picture) {
            ActivateFrame(frame);
            return frame;
        }
    }
    if (!m_pImageTemplate)
        return nullptr;
    m_pLastCreatedFrame = nullptr;
    if (!m_docManager.CreateFrame(*m_pImageTemplate, document) || !m_pLastCreatedFrame)
        return nullptr;
    CChildFrame* frame = m_pLastCreatedFrame;
    if (m_views.setPicture)
        m_views.setPicture(frame->GetViewWidget(), &picture);
    return frame;
}

void CMainFrame::OpenImageWindow(CVelDoc& document, CPicture& picture) {
    OpenImageFrame(document, picture);
}

void CMainFrame::OpenImageWindows(CVelDoc& document, const std::vector<CPicture*>& pictures) {
    std::vector<CChildFrame*> frames;
    for (CPicture* picture : pictures) {
        if (!picture)
            continue;
        if (CChildFrame* frame = OpenImageFrame(document, *picture))
            frames.push_back(frame);
    }
    if (frames.size() > 1)
        ArrangeFramesInGrid(frames);
}

void CMainFrame::ArrangeFramesInGrid(const std::vector<CChildFrame*>& frames) {
    const QSize client = m_pMdiArea->viewport()->size();
    const int count = static_cast<int>(frames.size());
    const GridLayout grid = GridLayout::Compute(count, client.width(), client.height());
    for (int k = 0; k < count && grid.columns > 0; ++k) {
        const GridLayout::Cell cell = grid.CellAt(k);
        frames[static_cast<std::size_t>(k)]->setGeometry(cell.x, cell.y, cell.width, cell.height);
    }
}

void CMainFrame::OnCloseAllImages() {
    CDocument* document = GetActiveDocument();
    if (!document)
        return;
    const auto frames = GetFrames(*document);
    const auto images = GetImageFrames(*document);
    if (images.empty())
        return;
    // When only image windows are left, closing them closes the catalogue: ask first, as
    // closing the catalogue's window would.
    if (images.size() == frames.size() && !document->SaveModified())
        return;
    for (CChildFrame* frame : images)
        frame->CloseNow();
}

void CMainFrame::OnNextImage() {
    StepImageWindow(1);
}

void CMainFrame::OnPrevImage() {
    StepImageWindow(-1);
}

void CMainFrame::StepImageWindow(int step) {
    CChildFrame* active = MDIGetActive();
    CDocument* document = active ? active->GetDocument() : nullptr;
    if (!document)
        return;
    const auto images = GetImageFrames(*document);
    if (images.empty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(images.size());
    const auto at = std::find(images.begin(), images.end(), active) - images.begin();
    // From the catalogue window, Next goes to the first image window and Previous to the last.
    if (at == count) {
        ActivateFrame(step > 0 ? images.front() : images.back());
        return;
    }
    ActivateFrame(images[static_cast<std::size_t>((at + step + count) % count)]);
}

void CMainFrame::OnArrangeImages() {
    CDocument* document = GetActiveDocument();
    if (!document)
        return;
    const auto images = GetImageFrames(*document);
    for (CChildFrame* frame : images) {
        ActivateFrame(frame);
        frame->showNormal();
    }
    if (images.size() > 1)
        ArrangeFramesInGrid(images);
}

void CMainFrame::OnOpenExplorer() {
    auto* document = dynamic_cast<CVelDoc*>(GetActiveDocument());
    if (!document)
        return;
    // Absolute, so the opener can never take it for an option.
    OpenWithDesktop(m_launcher, QFileInfo(ToQString(document->m_strDirectory)).absoluteFilePath());
}

// --- Layout, closing, dropped files ------------------------------------------------------------

void CMainFrame::LoadBarState(QSettings& settings) {
    settings.beginGroup(kBarStateGroup);
    // The window comes back where and as large as it was (maximized, too).
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray state = settings.value("ToolBars").toByteArray();
    if (!state.isEmpty())
        restoreState(state);
    if (settings.contains("StatusBar"))
        statusBar()->setVisible(settings.value("StatusBar").toBool());
    settings.endGroup();
}

void CMainFrame::SaveBarState(QSettings& settings) const {
    settings.beginGroup(kBarStateGroup);
    settings.setValue("Geometry", saveGeometry());
    settings.setValue("ToolBars", saveState());
    settings.setValue("StatusBar", !statusBar()->isHidden());
    settings.endGroup();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!m_docManager.SaveAllModified()) {
        event->ignore();
        return;
    }
    m_docManager.CloseAllDocuments();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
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
            m_openDocumentFile(url.toLocalFile().toStdString());
    }
    event->acceptProposedAction();
    activateWindow();
}
