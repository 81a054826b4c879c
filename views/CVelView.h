#pragma once

#include "framework/CView.h"
#include "pictures/turns/Transformation.h"
#include "views/CommandSet.h"
#include "views/ICommandTarget.h"
#include "views/IStatusSource.h"
#include "views/ListModes.h"
#include "views/ListPrinting.h"
#include "views/ListScreen.h"
#include "views/ReportColumns.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CPicture;
class CVelDoc;
class IImageWindowHost;
class ListFilterBar;
class ListGestures;
class PictureListModel;
class QAbstractItemView;
class QItemSelectionModel;
class QLineEdit;
class QListView;
class QMenu;
class QPrinter;
class QModelIndex;
class QStackedWidget;
class QTreeView;

// The catalogue window's list of pictures: thumbnails labelled with their descriptions in four
// modes, sorted by base name. It selects as every file view does; a click on the current item's
// label (once no double click can follow) or F2 edits the description in place, Enter or a
// double click opens the selection. Its parts each do one job: ListModes the modes and their
// sizes, ReportColumns the report's headings and widths, ListScreen the rows on screen,
// ListFilterBar the filter, ListPrinting the contact sheet, ListGestures the clicks and keys; the
// view ties them to the document, the selection and the commands.
class CVelView : public QWidget, public CView, public ICommandTarget, public IStatusSource {
    Q_OBJECT
public:
    using ViewType = ListModes::ViewType;

    explicit CVelView(QWidget* parent = nullptr);
    ~CVelView() override;

    void SetImageWindowHost(IImageWindowHost* pHost) { m_pHost = pHost; }
    // The printer that Print Setup configured, if any; else each print starts from the
    // default printer.
    void SetPrinterSource(std::function<QPrinter*()> source) {
        m_printing.SetPrinterSource(std::move(source));
    }
    CVelDoc* GetVelDoc() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, const DocumentEvent& event) override;
    // The list modes, Image Open and Delete, Properties and printing.
    CommandSet& GetCommands() override { return m_commands; }
    // "12 pictures, 3 selected".
    QString GetStatusText() const override;

    void SetViewType(ViewType type);
    ViewType GetViewType() const { return m_viewType; }
    // The item view of the present mode: a list in the icon, small-icon and list modes, a tree
    // with three columns in report mode. Both share one model and one selection.
    QAbstractItemView* GetItemView() const;
    PictureListModel* GetModel() const { return m_pModel; }
    QItemSelectionModel* GetSelectionModel() const { return m_pSelection; }
    // True while a click on the current item's label waits to start editing it.
    bool IsEditPending() const;
    // The rows of the selected items, in list order.
    std::vector<int> GetSelectedRows() const;
    // The selected pictures in list order.
    std::vector<CPicture*> GetSelectedPictures() const;
    // Selects the picture alone, as the current item, scrolled into view (nothing when the list
    // leaves it out).
    void MakeCurrent(const CPicture& picture);

    // Moves the selected pictures to the Trash, after asking.
    void OnImageDelete();
    // Deletes the selected pictures from the disk, after asking.
    void OnImageDeletePermanently();
    // Turns or mirrors every selected picture, as one step of the history.
    void TurnSelection(Transformation transformation);
    void OpenSelectedImages();
    void OnEditProperties();
    void FillContextMenu(QMenu& menu);

    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

    // Queues the thumbnails of a screenful of items before and after those shown.
    void PrefetchAroundScreen();
    // Tells the document which pictures are on screen and which a screen above and below, so
    // that their thumbnails are made first.
    void ReportScreen();

    // The filter field (View > Filter, Ctrl+F) above the list, and its text.
    QLineEdit* GetFilterField() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The selection, or nothing after saying that nothing is selected.
    std::vector<CPicture*> PicturesToDelete() const;
    void AddCommands();

    PictureListModel* m_pModel;
    QItemSelectionModel* m_pSelection;
    QStackedWidget* m_pStack;
    QListView* m_pList;
    QTreeView* m_pTree;
    ListFilterBar* m_pFilterBar;
    ViewType m_viewType = ViewType::Icon;
    IImageWindowHost* m_pHost = nullptr;
    ListGestures* m_pGestures;
    ListModes m_modes;
    ListScreen m_screen;
    ReportColumns m_columns;
    ListPrinting m_printing;
    CommandSet m_commands;
    QTimer m_listRefit;
};
