/*
 * Shows a catalogue's pictures as the rows of one model in two item views, a list and a tree,
 * stacked so that one is on screen at a time. Both views share the model and one selection model,
 * so a change of mode keeps the sort order and the selection. Changes to the document arrive in
 * OnUpdate and go into the model, whose signals then bring the status text, the commands and the
 * list's layout up to date. What the user does runs the other way, from commands, menu and
 * gestures to the document or to the window host. The document is there only from OnInitialUpdate
 * on, so the methods that use it look it up afresh and do nothing without it.
 */
#include "views/CVelView.h"

#include "views/CImageViewer.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/questions/DeleteQuestions.h"
#include "framework/Failures.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"
#include "views/HistoryCommands.h"
#include "views/IImageWindowHost.h"
#include "views/ListFilterBar.h"
#include "views/ListGestures.h"
#include "views/ListSettings.h"
#include "views/PictureItemDelegate.h"
#include "views/PictureListModel.h"
#include "views/QtText.h"
#include "views/Resource.h"
#include "views/TagKeys.h"
#include "views/ThumbnailSize.h"

#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Gives the list and the tree the same behaviour, so that changing the mode changes the looks
// alone. As whole rows are selected, a row of several columns counts as several selected indexes,
// which GetSelectedRows has to reduce to one.
void SetUpItemView(QAbstractItemView& view) {
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    // Label editing starts from a click on the current item's label, or from F2 (both ours).
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setDragEnabled(false);
    view.setDragDropMode(QAbstractItemView::NoDragDrop);
    view.setTextElideMode(Qt::ElideRight);
}

} // namespace

// The helpers for modes, screen and columns are built from references to the model and the item
// views, so those pointers have to be set first. Members are initialised in the order the class
// declares them, not in the order written here, so moving a declaration can break this. The
// objects made with new belong to their Qt parents and need no delete.
CVelView::CVelView(QWidget* parent)
    : QWidget(parent), m_pModel(new PictureListModel(this)),
      m_pSelection(new QItemSelectionModel(m_pModel, this)), m_pStack(new QStackedWidget(this)),
      m_pList(new QListView(m_pStack)), m_pTree(new QTreeView(m_pStack)),
      m_pFilterBar(new ListFilterBar(*m_pModel, this)),
      m_pGestures(new ListGestures(
          {[this] { OpenSelectedImages(); }, [this](QMenu& menu) { FillContextMenu(menu); }},
          this)),
      m_modes(*m_pList, *m_pModel), m_screen(*m_pList, *m_pTree, *m_pModel),
      m_columns(*m_pTree, *m_pModel) {
    m_pList->setObjectName("pictureList");
    m_pTree->setObjectName("pictureReport");
    // setModel gives a view a new selection model of its own, so the shared one has to be set
    // after it, here and for the tree. The other way round, each view would keep a separate
    // selection, and the handlers on m_pSelection would miss it.
    m_pList->setModel(m_pModel);
    m_pList->setSelectionModel(m_pSelection);
    m_pTree->setModel(m_pModel);
    m_pTree->setSelectionModel(m_pSelection);
    SetUpItemView(*m_pList);
    SetUpItemView(*m_pTree);
    m_pModel->KeepSelection(m_pSelection);

    m_pList->setItemDelegate(new PictureItemDelegate(m_pList));
    m_pList->setMovement(QListView::Static);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setWrapping(true);
    // Every item has the same size: big catalogues lay out without measuring each one.
    m_pList->setUniformItemSizes(true);
    // Batched layout places a portion of the items and then returns to the event loop, so right
    // after a change the last rows may not have their positions yet.
    m_pList->setLayoutMode(QListView::Batched);
    m_pModel->SetCellSize(ThumbnailSize::Get());
    m_modes.LayOut(m_viewType);
    // Every list follows the thumbnail size as it is chosen, also while the slider is dragged.
    connect(&ThumbnailSize::Instance(), &ThumbnailSize::Changed, this, [this](int side) {
        // The model gets the new cell size before the list is laid out from it. The report of what
        // is on screen waits for the event loop, when the new layout is in place, and as the timer
        // is bound to this view, it lapses if the view goes first.
        m_pModel->SetCellSize(side);
        m_modes.LayOut(m_viewType);
        PrefetchAroundScreen();
        QTimer::singleShot(0, this, &CVelView::ReportScreen);
        m_commands.Refresh();
    });

    m_columns.SetUp();
    // A header click sorts every mode's rows; the catalogue keeps that order.
    connect(m_pModel, &PictureListModel::SortChanged, this, [this] {
        // The order is saved under the catalogue's folder, from where OnInitialUpdate reads it
        // back the next time. Without a document there is no folder to save it under, and only the
        // indicator and the commands follow.
        const PictureListModel::ListSort sort = m_pModel->GetSort();
        m_columns.ShowSortIndicator();
        if (const CVelDoc* doc = GetVelDoc())
            ListSettings::SaveSort(doc->GetDirectory(), sort);
        m_commands.Refresh();
    });

    // The status bar counts the pictures and the selection as they change.
    connect(m_pSelection, &QItemSelectionModel::selectionChanged, this, [this] {
        StatusChanged();
        m_commands.Refresh();
    });
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, [this] { StatusChanged(); });
    // The list mode's columns follow the longest label, once the changes of a moment are in.
    m_listRefit.setSingleShot(true);
    // The mode is tested again here because it may have changed between the start of the timer and
    // its end.
    connect(&m_listRefit, &QTimer::timeout, this, [this] {
        if (m_viewType == ViewType::List)
            m_modes.LayOut(m_viewType);
    });
    // Starting a timer that is already waiting restarts it, so a burst of changes costs one
    // layout: ten rows inserted one after the other in a single pass start it ten times, and it
    // fires once.
    const auto refitList = [this] {
        if (m_viewType == ViewType::List)
            m_listRefit.start(0);
    };
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, refitList);
    connect(m_pModel, &QAbstractItemModel::layoutChanged, this, refitList);
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, refitList);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, refitList);
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, [this] { StatusChanged(); });
    connect(m_pModel, &QAbstractItemModel::modelReset, this, [this] { StatusChanged(); });

    // A thumbnail decoded in the background is drawn as soon as it is there.
    connect(m_pModel, &PictureListModel::ThumbnailReady, this, [this](const QModelIndex& index) {
        m_pList->update(index);
        m_pTree->update(index);
    });

    connect(m_pList->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CVelView::PrefetchAroundScreen);
    // The list mode scrolls sideways, the others down.
    for (QScrollBar* bar : {m_pList->verticalScrollBar(), m_pList->horizontalScrollBar(),
                            m_pTree->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &CVelView::ReportScreen);

    m_pGestures->Watch(*m_pList);
    m_pGestures->Watch(*m_pTree);
    m_pList->viewport()->installEventFilter(this);
    m_pTree->viewport()->installEventFilter(this);
    // The tag keys get the selection as slots, the document's own numbering, because a row number
    // holds only for the present order of the list. The document is handed over as a function,
    // since there is none yet while the view is being built.
    TagKeys::Watch({m_pList, m_pTree}, {[this] { return GetVelDoc(); },
                                        [this] {
                                            std::vector<int> selected;
                                            for (const int row : GetSelectedRows())
                                                selected.push_back(m_pModel->SlotOfRow(row));
                                            return selected;
                                        }});

    // The first page added to a stack becomes its current one, so the list is on screen until
    // SetViewType brings up another.
    m_pStack->addWidget(m_pList);
    m_pStack->addWidget(m_pTree);
    connect(m_pFilterBar, &ListFilterBar::Filtered, this, [this] {
        PrefetchAroundScreen();
        m_commands.Refresh();
    });
    // Escape in the filter field: the keys back to the list.
    connect(m_pFilterBar, &ListFilterBar::Closed, this, [this] { GetItemView()->setFocus(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pFilterBar);
    layout->addWidget(m_pStack);
    setFocusProxy(m_pList);
    AddCommands();
}

// A class's members are destroyed before its QWidget base deletes the children, and Qt would drop
// these connections later still. Without the two calls below, a late signal could run a handler
// that uses m_commands or m_columns after they are gone.
CVelView::~CVelView() {
    // The model and the selection go with the widget's children, after this part of the view:
    // what they still signal on their way (an open label editor's end, say) must not reach it.
    disconnect(m_pModel, nullptr, this, nullptr);
    disconnect(m_pSelection, nullptr, this, nullptr);
}

// Gives null while no document is attached, and also for a document of another type, so callers
// have to test the result.
CVelDoc* CVelView::GetVelDoc() const {
    return dynamic_cast<CVelDoc*>(GetDocument());
}

void CVelView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    CVelDoc* doc = GetVelDoc();
    // The saved order goes into the model before the document does, so the model already knows it
    // when it gets the pictures. Without a document the default order is used.
    const PictureListModel::ListSort sort =
        doc ? ListSettings::LoadSort(doc->GetDirectory()) : PictureListModel::ListSort();
    m_pModel->SetSort(sort);
    m_pModel->SetDocument(doc);
    m_columns.ShowSortIndicator();
    m_columns.SizeColumns();
    // Qt replaces "[*]" in a window title with an asterisk while the window is marked as modified,
    // and with nothing otherwise.
    setWindowTitle(doc ? ToQString(doc->GetDirectory()) + "[*]" : QString());
    m_commands.Refresh();
}

void CVelView::OnUpdate(CView* pSender, const DocumentEvent& event) {
    // An update sent in this view's own name is not applied here, so code that names this view as
    // the sender has to bring the model up to date itself.
    if (pSender == this)
        return;
    // Events that carry a slot touch the row of that picture alone. PlaceSlot serves changed
    // pictures as well as new ones, because a change can move a row to another place in the order.
    // A new name sorts the whole list again, and new tags refresh every row.
    event.Visit(EventHandlers{
        [this](const PictureDeleted& deleted) { m_pModel->RemoveSlot(deleted.slot); },
        [this](const PictureAdded& added) { m_pModel->PlaceSlot(added.slot); },
        [this](const PictureNameChanged&) { m_pModel->Resort(); },
        [this](const PictureDescribed& described) { m_pModel->PlaceSlot(described.slot); },
        [this](const PicturesTagged&) { m_pModel->EveryRowChanged(); },
        [this](const PictureTurned& turned) {
            // A turned file has a new size and time, which the list may be sorted by.
            m_pModel->PlaceSlot(turned.slot);
            // New thumbnails: the cells are drawn again, so a turned picture is not shown the old
            // way round. (The item views' own viewports: a widget's update leaves its opaque
            // children.)
            for (QAbstractItemView* itemView : {static_cast<QAbstractItemView*>(m_pList),
                                                static_cast<QAbstractItemView*>(m_pTree)})
                itemView->viewport()->update();
        },
        [this](const ThumbnailMade& made) { m_pModel->ThumbnailMade(made.slot); },
    });
}

// The first arg fills in the part with the right plural, the second the number selected: 12 rows
// with 3 of them selected read "12 pictures, 3 selected". The total is the model's row count,
// hence the handlers on rows inserted, rows removed and model reset that announce a new status.
QString CVelView::GetStatusText() const {
    const int pictures = m_pModel->rowCount();
    const auto selected = static_cast<int>(GetSelectedRows().size());
    return QTr("%1, %2 selected").arg(QTrN("%1 picture", "%1 pictures", pictures)).arg(selected);
}

QLineEdit* CVelView::GetFilterField() const {
    return m_pFilterBar->GetField();
}

bool CVelView::IsEditPending() const {
    return m_pGestures->IsEditPending();
}

// Only the report uses the tree. The other modes share the list, which m_modes arranges
// differently for each.
QAbstractItemView* CVelView::GetItemView() const {
    if (m_viewType == ViewType::Report)
        return m_pTree;
    return m_pList;
}

void CVelView::PrefetchAroundScreen() {
    m_screen.PrefetchAround(m_viewType);
}

// Often runs from a zero timer, after the event that asked for it, so the document is looked up at
// that moment instead of being passed along.
void CVelView::ReportScreen() {
    if (CVelDoc* doc = GetVelDoc())
        m_screen.Report(m_viewType, *doc);
}

void CVelView::SetViewType(ViewType type) {
    if (type == m_viewType)
        return;
    // Has to be read before m_viewType changes: from then on GetItemView names the new view, which
    // cannot have the focus yet, and the keyboard would be lost with the view that is hidden.
    const bool hadFocus = GetItemView()->hasFocus();
    m_viewType = type;
    m_modes.Apply(type);
    m_pStack->setCurrentWidget(GetItemView());
    // Fitted to what the report shows now that it is on screen.
    if (type == ViewType::Report)
        m_columns.SizeColumns();
    // The proxy moves along with the mode, so that focus given to this widget lands in the item
    // view on screen and not in the hidden one.
    setFocusProxy(GetItemView());
    if (hadFocus)
        GetItemView()->setFocus();
    QTimer::singleShot(0, this, &CVelView::ReportScreen);
    m_commands.Refresh();
}

// Gives each selected row once, in ascending order. With rows 5 and 2 selected across three
// columns, the indexes give 5, 5, 5, 2, 2, 2, sorted 2, 2, 2, 5, 5, 5, and finally 2, 5. The sort
// is needed for the result's order and also because std::unique drops only neighbouring
// duplicates.
std::vector<int> CVelView::GetSelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_pSelection->selectedIndexes())
        rows.push_back(index.row());
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The pictures come in the order of the rows. A row that has no picture is left out, so the result
// can be shorter than the selection.
std::vector<CPicture*> CVelView::GetSelectedPictures() const {
    std::vector<CPicture*> pictures;
    for (const int row : GetSelectedRows()) {
        if (CPicture* picture = m_pModel->PictureOfRow(row))
            pictures.push_back(picture);
    }
    return pictures;
}

// Selects this picture alone and scrolls to it. If it has no row, or there is no document, the
// selection stays as it was. The shared selection model carries the change to both item views, but
// only the one on screen is scrolled.
void CVelView::MakeCurrent(const CPicture& picture) {
    const CVelDoc* doc = GetVelDoc();
    const int row = doc ? m_pModel->RowOfSlot(doc->FindSlot(&picture)) : -1;
    if (row < 0)
        return;
    const QModelIndex index = m_pModel->index(row, PictureListModel::ImageColumn);
    m_pSelection->setCurrentIndex(index,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    GetItemView()->scrollTo(index);
}

void CVelView::FillContextMenu(QMenu& menu) {
    menu.addAction(QTr("Open"), this, &CVelView::OpenSelectedImages);
    menu.addSeparator();
    // The turning items follow the selection, while the delete items below stay enabled without
    // one, as PicturesToDelete then tells the user to select something.
    m_commands.AddToMenu(menu, CommandSet::kTurnItems, m_pSelection->hasSelection());
    menu.addSeparator();
    menu.addAction(QTr("Delete"), this, &CVelView::OnImageDelete);
    menu.addAction(QTr("Delete Permanently"), this, &CVelView::OnImageDeletePermanently);
}

std::vector<CPicture*> CVelView::PicturesToDelete() const {
    std::vector<CPicture*> pictures = GetSelectedPictures();
    if (pictures.empty())
        ShowPrompt(Tr("Please select an image to delete."));
    return pictures;
}

// The conditions are tested from left to right, so the user is asked only when there is a document
// and at least one picture to delete.
void CVelView::OnImageDelete() {
    const std::vector<CPicture*> pictures = PicturesToDelete();
    CVelDoc* doc = GetVelDoc();
    if (!doc || pictures.empty() || !DeleteQuestions::Ask(DeleteQuestions::MoveToTrash(pictures)))
        return;
    DeleteQuestions::TrashOrOfferDelete(*doc, pictures, nullptr);
}

// The pictures are collected before the first one is deleted. A deletion reported as
// PictureDeleted takes a row out of the model and so changes the selection, which therefore must
// not be read again inside the loop.
void CVelView::OnImageDeletePermanently() {
    const std::vector<CPicture*> pictures = PicturesToDelete();
    CVelDoc* doc = GetVelDoc();
    if (!doc || pictures.empty() ||
        !DeleteQuestions::Ask(DeleteQuestions::DeletePermanently(pictures)))
        return;
    for (CPicture* picture : pictures)
        ShowFailures(doc->DeletePicture(picture, nullptr));
}

void CVelView::TurnSelection(Transformation transformation) {
    CVelDoc* doc = GetVelDoc();
    const std::vector<CPicture*> pictures = GetSelectedPictures();
    if (doc && !pictures.empty())
        doc->TransformPictures(pictures, transformation);
}

// All selected pictures go to the host in one call. Without a host, a document or a selection,
// nothing happens.
void CVelView::OpenSelectedImages() {
    CVelDoc* doc = GetVelDoc();
    const std::vector<CPicture*> pictures = GetSelectedPictures();
    if (doc && m_pHost && !pictures.empty())
        m_pHost->OpenImageWindows(*doc, pictures);
}

void CVelView::OnEditProperties() {
    if (CVelDoc* doc = GetVelDoc())
        doc->EditProperties();
}

void CVelView::OnFilePrint() {
    if (const CVelDoc* doc = GetVelDoc())
        m_printing.Print(*doc, this);
}

void CVelView::OnFilePrintDirect() {
    if (const CVelDoc* doc = GetVelDoc())
        m_printing.PrintDirect(*doc);
}

void CVelView::OnFilePrintPreview() {
    if (const CVelDoc* doc = GetVelDoc())
        m_printing.PrintPreview(*doc, this);
}

// Registers each command with its action and the conditions for being enabled or checked. The
// conditions are functions that read the view's present state, which is why the code that changes
// the mode, the sort order or the selection calls m_commands.Refresh().
void CVelView::AddCommands() {
    // These two make one function for each mode. The type is captured by value because the
    // functions are kept long after this method has returned.
    const auto mode = [this](ViewType type) { return [this, type] { return m_viewType == type; }; };
    const auto show = [this](ViewType type) { return [this, type] { SetViewType(type); }; };
    m_commands.Add(ID_VIEW_ICON, show(ViewType::Icon)).CheckedWhen(mode(ViewType::Icon));
    m_commands.Add(ID_VIEW_SMALLICON, show(ViewType::SmallIcon))
        .CheckedWhen(mode(ViewType::SmallIcon));
    m_commands.Add(ID_VIEW_LIST, show(ViewType::List)).CheckedWhen(mode(ViewType::List));
    m_commands.Add(ID_VIEW_REPORT, show(ViewType::Report)).CheckedWhen(mode(ViewType::Report));

    const auto hasDocument = [this] { return GetVelDoc() != nullptr; };
    m_commands.Add(ID_IMAGE_OPEN, [this] { OpenSelectedImages(); }).EnabledWhen(hasDocument);
    m_commands.Add(ID_IMAGE_DELETE, [this] { OnImageDelete(); }).EnabledWhen(hasDocument);
    m_commands.Add(ID_IMAGE_DELETE_PERMANENTLY, [this] { OnImageDeletePermanently(); })
        .EnabledWhen(hasDocument);
    const auto hasSelection = [this] { return m_pSelection->hasSelection(); };
    for (const auto& [id, transformation] :
         {std::pair{ID_IMAGE_ROTATE90, Transformation::Rotate90},
          std::pair{ID_IMAGE_ROTATE180, Transformation::Rotate180},
          std::pair{ID_IMAGE_ROTATE270, Transformation::Rotate270},
          std::pair{ID_IMAGE_FLIPX, Transformation::FlipX},
          std::pair{ID_IMAGE_FLIPY, Transformation::FlipY}}) {
        m_commands.Add(id, [this, turn = transformation] { TurnSelection(turn); })
            .EnabledWhen(hasSelection);
    }
    // The history commands get a function instead of a pointer because this runs in the
    // constructor, before the view has a document.
    AddHistoryCommands(m_commands, [this] { return GetVelDoc(); });
    m_commands.Add(ID_EDIT_PROPERTIES, [this] { OnEditProperties(); }).EnabledWhen(hasDocument);
    m_commands.Add(ID_FILE_PRINT, [this] { OnFilePrint(); }).EnabledWhen(hasDocument);
    m_commands.Add(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); }).EnabledWhen(hasDocument);
    m_commands.Add(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); })
        .EnabledWhen(hasDocument);

    // View > Sort by: one command per order, from its row.
    for (const SortKeyRow& row : SortKeyTable::All()) {
        m_commands
            .Add(row.command,
                 [this, key = row.key] {
                     // The direction is kept only when the list is already sorted by the file
                     // column. From a descending sort by file, another key stays descending; from
                     // a descending sort by rating, the chosen key starts ascending.
                     PictureListModel::ListSort sort = m_pModel->GetSort();
                     if (sort.column != PictureListModel::FileColumn)
                         sort.order = Qt::AscendingOrder;
                     sort.column = PictureListModel::FileColumn;
                     sort.key = key;
                     m_pModel->ChooseSort(sort);
                 })
            .CheckedWhen([this, key = row.key] {
                const PictureListModel::ListSort sort = m_pModel->GetSort();
                return sort.column == PictureListModel::FileColumn && sort.key == key;
            });
    }
    m_commands
        .Add(ID_VIEW_SORT_RATING,
             [this] {
                 // Sorting by rating is requested in ascending order each time, whatever direction
                 // was in use before.
                 m_pModel->ChooseSort({PictureListModel::RatingColumn, Qt::AscendingOrder});
             })
        .CheckedWhen(
            [this] { return m_pModel->GetSort().column == PictureListModel::RatingColumn; });
    m_commands
        .Add(ID_VIEW_SORT_DESCENDING,
             [this] {
                 // Reverses the direction and leaves the column and key alone, so it works on any
                 // of the orders above. The item is checked while the order is descending.
                 PictureListModel::ListSort sort = m_pModel->GetSort();
                 sort.order =
                     sort.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
                 m_pModel->ChooseSort(sort);
             })
        .CheckedWhen([this] { return m_pModel->GetSort().order == Qt::DescendingOrder; });
    m_commands.Add(ID_VIEW_FILTER, [this] { m_pFilterBar->Open(GetVelDoc()); })
        .EnabledWhen(hasDocument);
    m_commands
        .Add(ID_VIEW_REFRESH,
             [this] {
                 if (CVelDoc* doc = GetVelDoc())
                     doc->RefreshFolder();
             })
        .EnabledWhen(hasDocument);
    // Command and size are paired by their position in the two arrays. The assertion below catches
    // a difference in length but not in order, so a size added or moved in kMenuSides needs the
    // same change here.
    constexpr int kSideCommands[] = {ID_VIEW_THUMBNAILS_100, ID_VIEW_THUMBNAILS_150,
                                     ID_VIEW_THUMBNAILS_200, ID_VIEW_THUMBNAILS_250,
                                     ID_VIEW_THUMBNAILS_300, ID_VIEW_THUMBNAILS_400};
    static_assert(std::size(kSideCommands) == std::size(ThumbnailSize::kMenuSides));
    for (std::size_t k = 0; k < std::size(kSideCommands); ++k) {
        const int side = ThumbnailSize::kMenuSides[k];
        // The size is one setting shared by every list, and the handler on ThumbnailSize::Changed
        // refreshes the check marks. A size that is not among kMenuSides leaves all of these items
        // unchecked.
        m_commands.Add(kSideCommands[k], [side] { ThumbnailSize::Set(side); }).CheckedWhen([side] {
            return ThumbnailSize::Get() == side;
        });
    }

    // From the list, full screen and the slideshow start at the current picture, in its window.
    const auto inFullScreen = [this](bool slideshow) {
        return [this, slideshow] {
            CVelDoc* doc = GetVelDoc();
            const QModelIndex current = m_pSelection->currentIndex();
            // When no row is current, the first one is taken. The test below ends the command if
            // that gives no picture.
            CPicture* picture = m_pModel->PictureOfRow(current.isValid() ? current.row() : 0);
            if (!doc || !picture || !m_pHost)
                return;
            m_pHost->OpenImageWindow(*doc, *picture);
            // The host's call is not used for a result, so the viewer is looked up among the
            // document's views by its picture. It has to be attached to the document by the time
            // OpenImageWindow returns, otherwise the window opens without going full screen. The
            // search stops at the first match.
            for (CView* view : doc->GetViews()) {
                auto* viewer = dynamic_cast<CImageViewer*>(view);
                if (viewer && viewer->GetPicture() == picture) {
                    if (slideshow)
                        viewer->StartSlideshow();
                    else
                        viewer->EnterFullScreen();
                    return;
                }
            }
        };
    };
    const auto hasRows = [this] { return m_pModel->rowCount() > 0; };
    m_commands.Add(ID_VIEW_FULL_SCREEN, inFullScreen(false)).EnabledWhen(hasRows);
    m_commands.Add(ID_VIEW_SLIDESHOW, inFullScreen(true)).EnabledWhen(hasRows);
}

// Watches the viewports of both item views, as these are what gets resized or shown when the mode
// or the window changes. The filter sees an event before the widget has handled it, so the report
// is put off with a zero timer. The event itself is passed on to the base class and not consumed
// here.
bool CVelView::eventFilter(QObject* watched, QEvent* event) {
    const bool viewport = watched == m_pList->viewport() || watched == m_pTree->viewport();
    if (viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        // After the item view has laid its items out for the new size.
        QTimer::singleShot(0, this, &CVelView::ReportScreen);
    return QWidget::eventFilter(watched, event);
}
