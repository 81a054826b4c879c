#include "views/ListGestures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeView>

ListGestures::ListGestures(Actions actions, QObject* parent)
    : QObject(parent), m_actions(std::move(actions)) {
    m_editTimer.setSingleShot(true);
    connect(&m_editTimer, &QTimer::timeout, this, &ListGestures::StartPendingEdit);
}

void ListGestures::Watch(QAbstractItemView& view) {
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
}

bool ListGestures::IsOnLabel(const QAbstractItemView& view, const QModelIndex& index,
                             const QPoint& point) {
    // In report mode the label is the first column.
    if (qobject_cast<const QTreeView*>(&view))
        return index.column() == 0;
    const auto* list = qobject_cast<const QListView*>(&view);
    if (!list || list->viewMode() != QListView::IconMode)
        return true;
    // In icon mode the label runs under the thumbnail's cell.
    return point.y() >= view.visualRect(index).top() + list->iconSize().height();
}

void ListGestures::ForgetPendingEdit() {
    m_editTimer.stop();
    m_pendingEdit = QPersistentModelIndex();
    m_pEditView = nullptr;
}

void ListGestures::OnLButtonDown(QAbstractItemView& view, const QMouseEvent& mouse) {
    ForgetPendingEdit();
    const QPoint point = mouse.position().toPoint();
    const QModelIndex hit = view.indexAt(point);
    if (!hit.isValid() || mouse.modifiers() != Qt::NoModifier)
        return;
    // Only the item the user already picked is edited by a click: a first click selects.
    const QModelIndex current = view.currentIndex();
    const QModelIndex label = hit.siblingAtColumn(0);
    if (current.isValid() && current.row() == hit.row() &&
        view.selectionModel()->isSelected(label) && IsOnLabel(view, hit, point)) {
        m_pendingEdit = label;
        m_pEditView = &view;
        m_pressPoint = point;
    }
}

void ListGestures::OnLButtonUp(QAbstractItemView& view, const QMouseEvent& mouse) {
    if (!m_pendingEdit.isValid() || m_pEditView != &view)
        return;
    const QPoint point = mouse.position().toPoint();
    const bool stayed =
        (point - m_pressPoint).manhattanLength() < QApplication::startDragDistance();
    if (stayed && view.indexAt(point).row() == m_pendingEdit.row())
        m_editTimer.start(QApplication::doubleClickInterval());
    else
        ForgetPendingEdit();
}

void ListGestures::StartPendingEdit() {
    QAbstractItemView* view = m_pEditView;
    const QModelIndex label = m_pendingEdit;
    ForgetPendingEdit();
    if (!view || !label.isValid() || !view->isVisible())
        return;
    if (view->selectionModel()->isSelected(label) && view->currentIndex().row() == label.row())
        view->edit(label);
}

bool ListGestures::OnKey(QAbstractItemView& view, const QKeyEvent& key) {
    // Keys the label editor passes on are its own, not the list's.
    if (!view.hasFocus() || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_actions.openSelection();
        return true;
    case Qt::Key_F2:
        if (view.currentIndex().isValid())
            view.edit(view.currentIndex().siblingAtColumn(0));
        return true;
    default:
        return false;
    }
}

void ListGestures::ShowContextMenu(QWidget& owner, const QPoint& globalPos) {
    // Not exec(): a nested event loop inside the mouse handling would run everything else too.
    auto* menu = new QMenu(&owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_actions.fillContextMenu(*menu);
    menu->popup(globalPos);
}

bool ListGestures::eventFilter(QObject* watched, QEvent* event) {
    if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
        return event->type() == QEvent::KeyPress && OnKey(*view, *static_cast<QKeyEvent*>(event));
    }
    auto* view = watched->parent() ? qobject_cast<QAbstractItemView*>(watched->parent()) : nullptr;
    if (!view || view->viewport() != watched)
        return false;
    // Presses, moves and releases go on to the item view, which selects: a click selects the
    // item alone, Ctrl toggles, Shift extends, a right click outside the selection selects
    // first, a drag over empty space draws a rubber band.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        if (mouse.button() == Qt::LeftButton)
            OnLButtonDown(*view, mouse);
        else
            ForgetPendingEdit();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        if (mouse.button() == Qt::LeftButton)
            OnLButtonUp(*view, mouse);
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        if (mouse.button() != Qt::LeftButton)
            return false;
        ForgetPendingEdit();
        if (view->indexAt(mouse.position().toPoint()).isValid())
            m_actions.openSelection();
        return true;
    }
    case QEvent::ContextMenu:
        ShowContextMenu(*view, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        return false;
    }
}
