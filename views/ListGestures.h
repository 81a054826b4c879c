#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QTimer>

#include <functional>

class QAbstractItemView;
class QKeyEvent;
class QMenu;
class QMouseEvent;

// What the mouse and the keys do in the catalogue list beyond Qt's own selection, which is left
// to select as every file view does. A click on the current item's label edits it once the
// click can no longer be the first of a double click; F2 edits the current item's label (in
// report mode whichever column is current); a double click on an item or Enter opens the
// selection; a right click shows the context menu without running an event loop of its own.
class ListGestures : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> openSelection;
        std::function<void(QMenu&)> fillContextMenu;
    };

    ListGestures(Actions actions, QObject* parent);

    // Filters the view's keys and its viewport's mouse.
    void Watch(QAbstractItemView& view);
    // True while a click on the current item's label waits to start editing it.
    bool IsEditPending() const { return m_editTimer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool IsOnLabel(const QAbstractItemView& view, const QModelIndex& index,
                          const QPoint& point);
    void OnLButtonDown(QAbstractItemView& view, const QMouseEvent& mouse);
    void OnLButtonUp(QAbstractItemView& view, const QMouseEvent& mouse);
    bool OnKey(QAbstractItemView& view, const QKeyEvent& key);
    void StartPendingEdit();
    void ShowContextMenu(QWidget& owner, const QPoint& globalPos);
    void ForgetPendingEdit();

    Actions m_actions;
    QTimer m_editTimer;
    QAbstractItemView* m_pEditView = nullptr;
    QPersistentModelIndex m_pendingEdit;
    QPoint m_pressPoint;
};
