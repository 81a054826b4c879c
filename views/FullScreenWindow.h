#pragma once

#include <QWidget>

#include <functional>

// A window of its own covering a whole screen in black, that an image window's picture moves
// into for full screen and the slideshow. Keys the picture does not take itself go to onKey;
// closing it (by the window manager or Alt+F4) goes to onClose.
class FullScreenWindow : public QWidget {
    Q_OBJECT
public:
    // A window of the owner's (deleted with it) holding content, which it takes from wherever it
    // was.
    FullScreenWindow(QWidget* content, QWidget* owner);

    // Shows it full screen on the screen of the widget given.
    void ShowOn(QWidget* near);

    std::function<bool(QKeyEvent*)> onKey;
    std::function<void()> onClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
