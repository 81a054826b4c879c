/*
 * A black top-level window that holds one widget edge to edge and hands keys and close requests to
 * callbacks.
 */
#include "views/FullScreenWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

FullScreenWindow::FullScreenWindow(QWidget* content, QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(owner ? owner->windowTitle() : QString());
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This makes the content a child of the window, so it is deleted with it unless moved out
    // first.
    layout->addWidget(content);
    content->show();
}

void FullScreenWindow::ShowOn(QWidget* near) {
    // Placed before going full screen, so that the window covers this screen.
    if (QScreen* screen = near ? near->screen() : nullptr)
        setGeometry(screen->geometry());
    showFullScreen();
    activateWindow();
    raise();
}

void FullScreenWindow::keyPressEvent(QKeyEvent* event) {
    if (onKey && onKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void FullScreenWindow::closeEvent(QCloseEvent* event) {
    // The picture goes back to its image window, and the owner lets this window go.
    event->ignore();
    if (onClose)
        onClose();
}
