#include "views/CVelView.h"

#include "views/CImageViewer.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DeleteQuestions.h"
#include "framework/Prompt.h"
#include "views/ContactSheetPrinter.h"
#include "views/HistoryCommands.h"
#include "views/IImageWindowHost.h"
#include "views/ListGestures.h"
#include "views/ListSettings.h"
#include "views/PictureItemDelegate.h"
#include "views/PictureListModel.h"
#include "views/QtText.h"
#include "views/Resource.h"
#include "views/TagFilterBar.h"
#include "views/TagKeys.h"
#include "views/ThumbnailSize.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// A column fitted to a long description stops here; the user may widen it further.
constexpr int kWidestFittedColumn = 480;
constexpr int kSmallIconCellWidth = 200;
// The list mode's columns are as wide as its longest label, within these.
constexpr int kNarrowestListColumn = 150;
constexpr int kWidestListColumn = 600;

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

CVelView::CVelView(QWidget* parent)
    : QWidget(parent), m_pModel(new PictureListModel(this)),
      m_pSelection(new QItemSelectionModel(m_pModel, this)), m_pStack(new QStackedWidget(this)),
      m_pList(new QListView(m_pStack)), m_pTree(new QTreeView(m_pStack)),
      m_pFilter(new QLineEdit(this)), m_pTagFilter(new TagFilterBar(this)),
      m_pGestures(new ListGestures(
          {[this] { OpenSelectedImages(); }, [this](QMenu& menu) { FillContextMenu(menu); }},
          this)) {
    m_pList->setObjectName("pictureList");
    m_pTree->setObjectName("pictureReport");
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
    m_pList->setLayoutMode(QListView::Batched);
    m_pModel->SetCellSize(ThumbnailSize::Get());
    LayOutList();
    // Every list follows the thumbnail size as it is chosen, also while the slider is dragged.
    connect(&ThumbnailSize::Instance(), &ThumbnailSize::Changed, this, [this](int side) {
        m_pModel->SetCellSize(side);
        LayOutList();
        PrefetchAroundScreen();
        QTimer::singleShot(0, this, &CVelView::ReportScreen);
        m_commands.Refresh();
    });

    m_pTree->setRootIsDecorated(false);
    m_pTree->setItemsExpandable(false);
    m_pTree->setUniformRowHeights(true);
    m_pTree->setAllColumnsShowFocus(true);
    QHeaderView* header = m_pTree->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSortIndicator(PictureListModel::FileColumn, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    m_pTree->setSortingEnabled(true);
    // Widths the user sets are kept for the next run; those Vel sets are not.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_bSizingColumns)
            ListSettings::SaveColumnWidths(GetColumnWidths());
    });
    // A header click sorts every mode's rows; the catalogue keeps that order.
    connect(m_pModel, &PictureListModel::SortChanged, this, [this] {
        const PictureListModel::ListSort sort = m_pModel->GetSort();
        ShowSortIndicator();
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
    connect(&m_listRefit, &QTimer::timeout, this, [this] {
        if (m_viewType == ViewType::List)
            LayOutList();
    });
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
    TagKeys::Watch({m_pList, m_pTree}, {[this] { return GetVelDoc(); },
                                        [this] {
                                            std::vector<int> selected;
                                            for (const int row : GetSelectedRows())
                                                selected.push_back(m_pModel->SlotOfRow(row));
                                            return selected;
                                        }});

    m_pStack->addWidget(m_pList);
    m_pStack->addWidget(m_pTree);
    m_pFilter->setObjectName("ListFilter");
    m_pFilter->setPlaceholderText(tr("Filter by file name or description"));
    m_pFilter->setClearButtonEnabled(true);
    m_pFilter->hide();
    m_pFilter->installEventFilter(this);
    connect(m_pFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_pModel->SetFilter(text);
        PrefetchAroundScreen();
        m_commands.Refresh();
    });
    m_pTagFilter->hide();
    connect(m_pTagFilter, &TagFilterBar::Changed, this, [this](const TagFilter& filter) {
        m_pModel->SetTagFilter(filter);
        PrefetchAroundScreen();
        m_commands.Refresh();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_pFilter, 1);
    filters->addWidget(m_pTagFilter, 1);
    layout->addLayout(filters);
    layout->addWidget(m_pStack);
    setFocusProxy(m_pList);
    AddCommands();
}

CVelView::~CVelView() {
    // The model and the selection go with the widget's children, after this part of the view:
    // what they still signal on their way (an open label editor's end, say) must not reach it.
    disconnect(m_pModel, nullptr, this, nullptr);
    disconnect(m_pSelection, nullptr, this, nullptr);
}

void CVelView::ShowSortIndicator() {
    const PictureListModel::ListSort sort = m_pModel->GetSort();
    // Only shown: the heading would sort by itself again, and the file's date by the file name.
    const QSignalBlocker quiet(m_pTree->header());
    m_pTree->header()->setSortIndicator(PictureListModel::IndicatorColumn(sort), sort.order);
    m_pTree->header()->viewport()->update();
}

CVelDoc* CVelView::GetVelDoc() const {
    return dynamic_cast<CVelDoc*>(GetDocument());
}

void CVelView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    CVelDoc* doc = GetVelDoc();
    const PictureListModel::ListSort sort =
        doc ? ListSettings::LoadSort(doc->GetDirectory()) : PictureListModel::ListSort();
    m_pModel->SetSort(sort);
    m_pModel->SetDocument(doc);
    ShowSortIndicator();
    SizeColumns();
    setWindowTitle(doc ? ToQString(doc->GetDirectory()) + "[*]" : QString());
    m_commands.Refresh();
}

void CVelView::OnUpdate(CView* pSender, const DocumentEvent& event) {
    if (pSender == this)
        return;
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

QString CVelView::GetStatusText() const {
    const int pictures = m_pModel->rowCount();
    const auto selected = static_cast<int>(GetSelectedRows().size());
    return (pictures == 1 ? tr("1 picture") : tr("%1 pictures").arg(pictures)) + ", " +
           tr("%1 selected").arg(selected);
}

bool CVelView::IsEditPending() const {
    return m_pGestures->IsEditPending();
}

QAbstractItemView* CVelView::GetItemView() const {
    if (m_viewType == ViewType::Report)
        return m_pTree;
    return m_pList;
}

CVelView::ScreenRows CVelView::GetScreenRows() const {
    if (m_viewType == ViewType::Report) {
        const QModelIndex first = m_pTree->indexAt(QPoint(1, 1));
        const int rowHeight = first.isValid() ? m_pTree->visualRect(first).height() : 0;
        if (rowHeight <= 0)
            return {};
        return {first.row(), m_pTree->viewport()->height() / rowHeight + 1};
    }
    const QSize grid = m_pList->gridSize();
    if (grid.isEmpty())
        return {};
    // The first item shown: items sit inside their grid cells, so look at the middle of one.
    QModelIndex first;
    for (int y = grid.height() / 2; !first.isValid() && y < 2 * grid.height(); y += grid.height())
        first = m_pList->indexAt(QPoint(grid.width() / 2, y));
    if (!first.isValid())
        return {};
    const QSize area = m_pList->viewport()->size();
    // Rows and columns partly shown count whole.
    const int across = area.width() / grid.width() + (m_viewType == ViewType::List ? 1 : 0);
    const int down = area.height() / grid.height() + (m_viewType == ViewType::List ? 0 : 1);
    return {first.row(), std::max(1, std::max(1, across) * std::max(1, down))};
}

void CVelView::PrefetchAroundScreen() {
    const ScreenRows screen = GetScreenRows();
    if (screen.first < 0)
        return;
    m_pModel->PrefetchThumbnails(screen.first - screen.count, screen.first + 2 * screen.count);
}

void CVelView::ReportScreen() {
    CVelDoc* doc = GetVelDoc();
    const ScreenRows screen = GetScreenRows();
    if (!doc || screen.first < 0)
        return;
    const int rows = m_pModel->rowCount();
    const auto slotsOf = [&](int from, int to, std::vector<int>& into) {
        for (int row = std::max(from, 0); row < std::min(to, rows); ++row)
            into.push_back(m_pModel->SlotOfRow(row));
    };
    std::vector<int> visible;
    slotsOf(screen.first, screen.first + screen.count, visible);
    // The screen below first: scrolling on is likelier than scrolling back.
    std::vector<int> near;
    slotsOf(screen.first + screen.count, screen.first + 2 * screen.count, near);
    slotsOf(screen.first - screen.count, screen.first, near);
    doc->PrioritiseThumbnails(std::move(visible), std::move(near));
}

std::vector<int> CVelView::GetColumnWidths() const {
    std::vector<int> widths;
    for (int column = 0; column < PictureListModel::ColumnCount; ++column)
        widths.push_back(m_pTree->columnWidth(column));
    return widths;
}

void CVelView::SizeColumns() {
    m_bSizingColumns = true;
    const std::vector<int> widths = ListSettings::LoadColumnWidths();
    for (int column = 0; column < PictureListModel::ColumnCount; ++column) {
        // The widths the user gave the columns are kept; a column added since is fitted.
        if (static_cast<std::size_t>(column) < widths.size()) {
            m_pTree->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
        } else {
            // The rows on screen and the heading: a column of file names shows them whole.
            m_pTree->resizeColumnToContents(column);
            m_pTree->setColumnWidth(column,
                                    std::min(m_pTree->columnWidth(column), kWidestFittedColumn));
        }
    }
    m_bSizingColumns = false;
}

void CVelView::SetViewType(ViewType type) {
    if (type == m_viewType)
        return;
    const bool hadFocus = GetItemView()->hasFocus();
    m_viewType = type;
    m_pModel->SetShowThumbnails(type == ViewType::Icon || type == ViewType::SmallIcon);
    m_pModel->SetSmallIcons(type == ViewType::SmallIcon);
    LayOutList();
    m_pList->setMovement(QListView::Static);
    m_pStack->setCurrentWidget(GetItemView());
    // Fitted to what the report shows now that it is on screen.
    if (type == ViewType::Report)
        SizeColumns();
    setFocusProxy(GetItemView());
    if (hadFocus)
        GetItemView()->setFocus();
    QTimer::singleShot(0, this, &CVelView::ReportScreen);
    m_commands.Refresh();
}

void CVelView::LayOutList() {
    // Cells of one size, so that an empty label still takes its place.
    const int lineHeight = m_pList->fontMetrics().height() + 4;
    switch (m_viewType) {
    case ViewType::Icon: {
        const int cell = m_pModel->GetCellSize();
        m_pList->setViewMode(QListView::IconMode);
        m_pList->setIconSize(QSize(cell, cell));
        m_pList->setWordWrap(true);
        m_pModel->SetItemSize(QSize(cell + 16, cell + 2 * lineHeight + 4));
        m_pList->setGridSize(QSize(cell + 20, cell + 2 * lineHeight + 12));
        // Rows from the left, as small icons run; the list mode's columns must not stay.
        m_pList->setFlow(QListView::LeftToRight);
        m_pList->setWrapping(true);
        m_pList->setResizeMode(QListView::Adjust);
        break;
    }
    case ViewType::SmallIcon:
    case ViewType::List: {
        const bool small = m_viewType == ViewType::SmallIcon;
        const int width = small ? kSmallIconCellWidth : ListColumnWidth();
        const int side = PictureListModel::kSmallIconSide;
        const int height = small ? std::max(lineHeight, side + 4) : lineHeight;
        m_pList->setViewMode(QListView::ListMode);
        m_pList->setIconSize(small ? QSize(side, side) : QSize());
        m_pList->setWordWrap(false);
        m_pModel->SetItemSize(QSize(width - 4, height));
        m_pList->setGridSize(QSize(width, height));
        // Small icons run in rows from the left, the list in columns from the top.
        m_pList->setFlow(m_viewType == ViewType::SmallIcon ? QListView::LeftToRight
                                                           : QListView::TopToBottom);
        m_pList->setWrapping(true);
        m_pList->setResizeMode(QListView::Adjust);
        break;
    }
    case ViewType::Report:
        m_pModel->SetItemSize(QSize());
        break;
    }
}

int CVelView::ListColumnWidth() const {
    const QFontMetrics metrics(m_pList->font());
    int widest = 0;
    for (int row = 0; row < m_pModel->rowCount() && widest < kWidestListColumn; ++row)
        widest = std::max(
            widest, metrics.horizontalAdvance(
                        m_pModel->index(row, PictureListModel::ImageColumn).data().toString()));
    // The item's margins and a gap to the next column.
    return std::clamp(widest + 16, kNarrowestListColumn, kWidestListColumn);
}

std::vector<int> CVelView::GetSelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_pSelection->selectedIndexes())
        rows.push_back(index.row());
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<CPicture*> CVelView::GetSelectedPictures() const {
    std::vector<CPicture*> pictures;
    for (const int row : GetSelectedRows()) {
        if (CPicture* picture = m_pModel->PictureOfRow(row))
            pictures.push_back(picture);
    }
    return pictures;
}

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
    menu.addAction(tr("Open"), this, &CVelView::OpenSelectedImages);
    menu.addSeparator();
    m_commands.AddToMenu(menu, CommandSet::kTurnItems, m_pSelection->hasSelection());
    menu.addSeparator();
    menu.addAction(tr("Delete"), this, &CVelView::OnImageDelete);
    menu.addAction(tr("Delete Permanently"), this, &CVelView::OnImageDeletePermanently);
}

std::vector<CPicture*> CVelView::PicturesToDelete() const {
    std::vector<CPicture*> pictures = GetSelectedPictures();
    if (pictures.empty())
        ShowPrompt("Please select an image to delete.");
    return pictures;
}

void CVelView::OnImageDelete() {
    const std::vector<CPicture*> pictures = PicturesToDelete();
    CVelDoc* doc = GetVelDoc();
    if (!doc || pictures.empty() || !DeleteQuestions::Ask(DeleteQuestions::MoveToTrash(pictures)))
        return;
    DeleteQuestions::TrashOrOfferDelete(*doc, pictures, nullptr);
}

void CVelView::OnImageDeletePermanently() {
    const std::vector<CPicture*> pictures = PicturesToDelete();
    CVelDoc* doc = GetVelDoc();
    if (!doc || pictures.empty() ||
        !DeleteQuestions::Ask(DeleteQuestions::DeletePermanently(pictures)))
        return;
    for (CPicture* picture : pictures)
        doc->DeletePicture(picture, nullptr);
}

void CVelView::TurnSelection(Transformation transformation) {
    CVelDoc* doc = GetVelDoc();
    const std::vector<CPicture*> pictures = GetSelectedPictures();
    if (doc && !pictures.empty())
        doc->TransformPictures(pictures, transformation);
}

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

QPrinter& CVelView::PrinterFor(const CVelDoc& document, QPrinter& local) const {
    QPrinter* shared = m_printerSource ? m_printerSource() : nullptr;
    QPrinter& printer = shared ? *shared : local;
    printer.setDocName(ContactSheetPrinter::Title(document));
    // A range chosen for one print is not the next print's: each starts from every page.
    printer.setPrintRange(QPrinter::AllPages);
    return printer;
}

void CVelView::PrintOrReport(const CVelDoc& document, QPrinter& printer) {
    if (!ContactSheetPrinter::Print(document, printer))
        ShowPrompt(ContactSheetPrinter::kPrintFailed);
}

void CVelView::OnFilePrint() {
    CVelDoc* doc = GetVelDoc();
    if (!doc)
        return;
    QPrinter local(QPrinter::HighResolution);
    QPrinter& printer = PrinterFor(*doc, local);
    QPrintDialog dialog(&printer, this);
    // A range of pages can be asked for, within the sheet's pages.
    dialog.setMinMax(1, std::max(1, ContactSheetPrinter::PageCount(*doc, printer)));
    if (dialog.exec() == QDialog::Accepted)
        PrintOrReport(*doc, printer);
}

void CVelView::OnFilePrintDirect() {
    CVelDoc* doc = GetVelDoc();
    if (!doc)
        return;
    QPrinter local(QPrinter::HighResolution);
    PrintOrReport(*doc, PrinterFor(*doc, local));
}

void CVelView::OnFilePrintPreview() {
    CVelDoc* doc = GetVelDoc();
    if (!doc)
        return;
    QPrinter local(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&PrinterFor(*doc, local), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [doc](QPrinter* target) { ContactSheetPrinter::Print(*doc, *target); });
    preview.exec();
}

void CVelView::AddCommands() {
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
    AddHistoryCommands(m_commands, [this] { return GetVelDoc(); });
    m_commands.Add(ID_EDIT_PROPERTIES, [this] { OnEditProperties(); }).EnabledWhen(hasDocument);
    m_commands.Add(ID_FILE_PRINT, [this] { OnFilePrint(); }).EnabledWhen(hasDocument);
    m_commands.Add(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); }).EnabledWhen(hasDocument);
    m_commands.Add(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); })
        .EnabledWhen(hasDocument);

    using Key = PictureOrder::SortKey;
    const auto sortBy = [this](Key key) {
        return [this, key] {
            PictureListModel::ListSort sort = m_pModel->GetSort();
            if (sort.column != PictureListModel::FileColumn)
                sort.order = Qt::AscendingOrder;
            sort.column = PictureListModel::FileColumn;
            sort.key = key;
            m_pModel->ChooseSort(sort);
        };
    };
    const auto sortedBy = [this](Key key) {
        return [this, key] {
            const PictureListModel::ListSort sort = m_pModel->GetSort();
            return sort.column == PictureListModel::FileColumn && sort.key == key;
        };
    };
    m_commands.Add(ID_VIEW_SORT_NAME, sortBy(Key::Name)).CheckedWhen(sortedBy(Key::Name));
    m_commands.Add(ID_VIEW_SORT_DATE_TAKEN, sortBy(Key::DateTaken))
        .CheckedWhen(sortedBy(Key::DateTaken));
    m_commands.Add(ID_VIEW_SORT_FILE_DATE, sortBy(Key::FileDate))
        .CheckedWhen(sortedBy(Key::FileDate));
    m_commands.Add(ID_VIEW_SORT_SIZE, sortBy(Key::FileSize)).CheckedWhen(sortedBy(Key::FileSize));
    m_commands
        .Add(ID_VIEW_SORT_RATING,
             [this] {
                 m_pModel->ChooseSort({PictureListModel::RatingColumn, Qt::AscendingOrder});
             })
        .CheckedWhen(
            [this] { return m_pModel->GetSort().column == PictureListModel::RatingColumn; });
    m_commands
        .Add(ID_VIEW_SORT_DESCENDING,
             [this] {
                 PictureListModel::ListSort sort = m_pModel->GetSort();
                 sort.order =
                     sort.order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
                 m_pModel->ChooseSort(sort);
             })
        .CheckedWhen([this] { return m_pModel->GetSort().order == Qt::DescendingOrder; });
    m_commands.Add(ID_VIEW_FILTER, [this] { ShowFilter(); }).EnabledWhen(hasDocument);
    m_commands
        .Add(ID_VIEW_REFRESH,
             [this] {
                 if (CVelDoc* doc = GetVelDoc())
                     doc->RefreshFolder();
             })
        .EnabledWhen(hasDocument);
    constexpr int kSideCommands[] = {ID_VIEW_THUMBNAILS_100, ID_VIEW_THUMBNAILS_150,
                                     ID_VIEW_THUMBNAILS_200, ID_VIEW_THUMBNAILS_250,
                                     ID_VIEW_THUMBNAILS_300, ID_VIEW_THUMBNAILS_400};
    static_assert(std::size(kSideCommands) == std::size(ThumbnailSize::kMenuSides));
    for (std::size_t k = 0; k < std::size(kSideCommands); ++k) {
        const int side = ThumbnailSize::kMenuSides[k];
        m_commands.Add(kSideCommands[k], [side] { ThumbnailSize::Set(side); }).CheckedWhen([side] {
            return ThumbnailSize::Get() == side;
        });
    }

    // From the list, full screen and the slideshow start at the current picture, in its window.
    const auto inFullScreen = [this](bool slideshow) {
        return [this, slideshow] {
            CVelDoc* doc = GetVelDoc();
            const QModelIndex current = m_pSelection->currentIndex();
            CPicture* picture = m_pModel->PictureOfRow(current.isValid() ? current.row() : 0);
            if (!doc || !picture || !m_pHost)
                return;
            m_pHost->OpenImageWindow(*doc, *picture);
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

bool CVelView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pFilter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        HideFilter();
        return true;
    }
    const bool viewport = watched == m_pList->viewport() || watched == m_pTree->viewport();
    if (viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        // After the item view has laid its items out for the new size.
        QTimer::singleShot(0, this, &CVelView::ReportScreen);
    return QWidget::eventFilter(watched, event);
}

void CVelView::ShowFilter() {
    if (const CVelDoc* doc = GetVelDoc()) {
        std::vector<std::string> keywords;
        for (const CPicture* picture : doc->GetPictures())
            keywords.insert(keywords.end(), picture->GetTags().keywords.begin(),
                            picture->GetTags().keywords.end());
        m_pTagFilter->SetKeywords(keywords);
    }
    m_pTagFilter->show();
    m_pFilter->show();
    m_pFilter->setFocus();
    m_pFilter->selectAll();
}

void CVelView::HideFilter() {
    m_pFilter->clear();
    m_pFilter->hide();
    m_pTagFilter->Clear();
    m_pTagFilter->hide();
    GetItemView()->setFocus();
}
