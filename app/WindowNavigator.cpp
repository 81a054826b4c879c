/*
 * Finds, opens, steps through, tiles and closes a document's child windows, and lists the open
 * ones in the Window menu. No list of windows is kept here: the commands ask the main window
 * afresh for its frames, so nothing has to be updated when one closes. Opening goes through
 * OpenImageFrame, which reuses a frame already showing the picture. Both a multiple open and
 * Arrange end in ArrangeFramesInGrid. SetImageTemplate has to be called before a new image window
 * can be made.
 */
#include "app/WindowNavigator.h"

#include "views/QtText.h"
#include "views/ShownCaption.h"

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/GridLayout.h"
#include "app/ViewKit.h"
#include "catalogue/CVelDoc.h"
#include "framework/CDocManager.h"
#include "framework/CDocument.h"

#include <QInputDialog>
#include <QListView>
#include <QMdiArea>
#include <QMenu>

#include <algorithm>

namespace {

// One digit key for each listed window: FillWindowMenu numbers them 1 to 9.
constexpr std::size_t kWindowListLength = 9;

} // namespace

WindowNavigator::WindowNavigator(CMainFrame& frame, CDocManager& docManager, const ViewKit& views)
    : m_frame(frame), m_docManager(docManager), m_views(views) {}

CChildFrame* WindowNavigator::OpenImageFrame(CVelDoc& document, CPicture& picture) {
    for (CChildFrame* frame : m_frame.GetImageFrames(document)) {
        // Pictures are compared by address, so two CPicture objects for one file count as
        // different pictures.
        if (m_views.getPicture && m_views.getPicture(frame->GetViewWidget()) == &picture) {
            m_frame.ActivateFrame(frame);
            return frame;
        }
    }
    if (!m_pImageTemplate)
        return nullptr;
    CChildFrame* made = m_frame.NewFrame(*m_pImageTemplate, document);
    if (!made)
        return nullptr;
    // The search above can find this frame next time only because its view is given the picture
    // here.
    if (m_views.setPicture)
        m_views.setPicture(made->GetViewWidget(), &picture);
    return made;
}

void WindowNavigator::OpenImageWindow(CVelDoc& document, CPicture& picture) {
    OpenImageFrame(document, picture);
}

void WindowNavigator::OpenImageWindows(CVelDoc& document, const std::vector<CPicture*>& pictures) {
    std::vector<CChildFrame*> frames;
    for (CPicture* picture : pictures) {
        if (!picture)
            continue;
        if (CChildFrame* frame = OpenImageFrame(document, *picture))
            frames.push_back(frame);
    }
    // A single window keeps the place it has; tiling starts at two.
    if (frames.size() > 1)
        ArrangeFramesInGrid(frames);
}

void WindowNavigator::ArrangeFramesInGrid(const std::vector<CChildFrame*>& frames) {
    const QSize client = m_frame.GetMdiArea()->viewport()->size();
    const int count = static_cast<int>(frames.size());
    const GridLayout grid = GridLayout::Compute(count, client.width(), client.height());
    // A grid without columns has no cells to hand out, so the frames then stay where they are.
    for (int k = 0; k < count && grid.columns > 0; ++k) {
        const GridLayout::Cell cell = grid.CellAt(k);
        frames[static_cast<std::size_t>(k)]->setGeometry(cell.x, cell.y, cell.width, cell.height);
    }
}

// With three frames of which two are image windows, both close without a question. With two out of
// two, a false from SaveModified leaves them all open.
void WindowNavigator::CloseAllImages() {
    CDocument* document = m_frame.GetActiveDocument();
    if (!document)
        return;
    const auto frames = m_frame.GetFrames(*document);
    const auto images = m_frame.GetImageFrames(*document);
    if (images.empty())
        return;
    // When only image windows are left, closing them closes the catalogue: ask first, as
    // closing the catalogue's window would.
    if (images.size() == frames.size() && !document->SaveModified())
        return;
    // The loop runs over a local copy of the list, so closing a frame cannot disturb it.
    for (CChildFrame* frame : images)
        frame->CloseNow();
}

void WindowNavigator::NextImage() {
    StepImageWindow(1);
}

void WindowNavigator::PreviousImage() {
    StepImageWindow(-1);
}

void WindowNavigator::StepImageWindow(int step) {
    CChildFrame* active = m_frame.MDIGetActive();
    CDocument* document = active ? active->GetDocument() : nullptr;
    if (!document)
        return;
    const auto images = m_frame.GetImageFrames(*document);
    if (images.empty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(images.size());
    // An active frame that is not an image window is not found, and its distance from begin() is
    // then count.
    const auto at = std::find(images.begin(), images.end(), active) - images.begin();
    // From the catalogue window, Next goes to the first image window and Previous to the last.
    if (at == count) {
        m_frame.ActivateFrame(step > 0 ? images.front() : images.back());
        return;
    }
    // Adding count keeps the sum from going negative before the remainder is taken. With three
    // windows, Previous from 0 gives (0 - 1 + 3) % 3 = 2, and Next from 2 gives (2 + 1 + 3) % 3 =
    // 0.
    m_frame.ActivateFrame(images[static_cast<std::size_t>((at + step + count) % count)]);
}

void WindowNavigator::ArrangeImages() {
    CDocument* document = m_frame.GetActiveDocument();
    if (!document)
        return;
    const auto images = m_frame.GetImageFrames(*document);
    for (CChildFrame* frame : images) {
        // Each frame is brought out of its maximised or minimised state before it gets a cell. The
        // last one in the list ends up active.
        m_frame.ActivateFrame(frame);
        frame->showNormal();
    }
    if (images.size() > 1)
        ArrangeFramesInGrid(images);
}

std::vector<CChildFrame*> WindowNavigator::OpenFrames() const {
    std::vector<CChildFrame*> frames;
    // Creation order keeps a window's number in the menu the same when another window is
    // activated.
    for (QMdiSubWindow* window : m_frame.GetMdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        auto* frame = qobject_cast<CChildFrame*>(window);
        if (frame && !frame->IsClosing())
            frames.push_back(frame);
    }
    return frames;
}

void WindowNavigator::FillWindowMenu(QMenu& menu, int fixedCount) {
    QList<QAction*> actions = menu.actions();
    // The list was copied before the loop, so taking actions out of the menu does not shift the
    // indexes. The separator added last time goes too.
    for (int k = fixedCount; k < actions.size(); ++k) {
        menu.removeAction(actions[k]);
        // Deletion waits for the event loop, so an action still delivering its signal is not
        // destroyed under it.
        actions[k]->deleteLater();
    }
    const std::vector<CChildFrame*> frames = OpenFrames();
    if (frames.empty())
        return;
    menu.addSeparator();
    CChildFrame* active = m_frame.MDIGetActive();
    for (std::size_t k = 0; k < frames.size() && k < kWindowListLength; ++k) {
        CChildFrame* frame = frames[k];
        QString caption = ShownCaption(*frame);
        // A single ampersand would be taken as a shortcut mark: "Tom & Ann" becomes "Tom && Ann"
        // and shows as typed.
        caption.replace("&", "&&");
        QAction* item = menu.addAction(QString("&%1 %2").arg(k + 1).arg(caption));
        item->setCheckable(true);
        item->setChecked(frame == active);
        // The captured pointer may be stale, so it is only compared with the current windows until
        // it is found among them.
        QObject::connect(item, &QAction::triggered, &m_frame, [this, frame] {
            // The window may have gone while the menu was open.
            if (m_frame.GetMdiArea()->subWindowList().contains(frame))
                m_frame.ActivateFrame(frame);
        });
    }
    // The windows past the ninth are reached through a list of all of them.
    if (frames.size() > kWindowListLength)
        QObject::connect(menu.addAction(QTr("&More Windows...")), &QAction::triggered, &m_frame,
                         [this] { ChooseWindow(); });
}

void WindowNavigator::ChooseWindow() {
    const std::vector<CChildFrame*> frames = OpenFrames();
    if (frames.empty())
        return;
    QStringList captions;
    // Stays at the first row when the active window is not in the list.
    int current = 0;
    for (CChildFrame* frame : frames) {
        if (frame == m_frame.MDIGetActive())
            current = static_cast<int>(captions.size());
        captions << ShownCaption(*frame);
    }
    QInputDialog dialog(&m_frame);
    dialog.setWindowTitle(QTr("Select Window"));
    dialog.setLabelText(QTr("Select &window:"));
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(captions);
    dialog.setTextValue(captions[current]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A text not found gives -1, which turns into a huge unsigned value and fails the range check
    // below.
    const auto chosen = static_cast<std::size_t>(captions.indexOf(dialog.textValue()));
    // Captions may repeat (two windows of one catalogue): the list's own row decides.
    const auto* list = dialog.findChild<QListView*>();
    // For captions A, B, A with the third chosen, the text search gives 0 while the list's row
    // gives 2.
    const std::size_t row = list && list->currentIndex().isValid()
                                ? static_cast<std::size_t>(list->currentIndex().row())
                                : chosen;
    if (row < frames.size())
        m_frame.ActivateFrame(frames[row]);
}
