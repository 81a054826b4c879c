#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class PictureCanvas;
class QKeyEvent;

// An image window's full screen: its canvas moved into a black window of its own covering the
// screen, the caption laid over the picture, and back into the window it came from.
class ViewerFullScreen {
public:
    // The image windows' keys, which the full-screen window takes as the main window would.
    using KeyTable = std::vector<std::pair<QKeySequence, int>>;
    static void SetWindowKeys(KeyTable keys);
    // The command of an image window's key, or 0.
    static int CommandOfKey(const QKeyEvent& event);

    // `owner` is the image window the canvas lies in.
    ViewerFullScreen(PictureCanvas& canvas, QWidget& owner);

    // Keys the canvas does not take go to onKey; the window closed goes to onClose.
    void Enter(std::function<bool(QKeyEvent*)> onKey, std::function<void()> onClose);
    // The canvas back at the top of the owner's layout, above a video's player.
    void Leave();
    bool IsActive() const { return m_pWindow != nullptr; }
    // The window the picture is shown in while full screen, else nullptr.
    QWidget* GetWindow() const { return m_pWindow; }

private:
    PictureCanvas& m_canvas;
    QWidget& m_owner;
    QPointer<QWidget> m_pWindow;
};
