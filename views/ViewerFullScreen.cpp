#include "views/ViewerFullScreen.h"

#include "views/FullScreenWindow.h"
#include "views/PictureCanvas.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

ViewerFullScreen::KeyTable& WindowKeys() {
    static ViewerFullScreen::KeyTable keys;
    return keys;
}

} // namespace

void ViewerFullScreen::SetWindowKeys(KeyTable keys) {
    WindowKeys() = std::move(keys);
}

int ViewerFullScreen::CommandOfKey(const QKeyEvent& event) {
    // "+" comes with Shift on most keyboards, and the keypad's keys with their own modifier.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QKeySequence pressed(event.keyCombination());
    const QKeySequence unshifted(QKeyCombination(modifiers, Qt::Key(event.key())));
    for (const auto& [sequence, id] : WindowKeys()) {
        if (sequence == pressed || sequence == unshifted)
            return id;
    }
    return 0;
}

ViewerFullScreen::ViewerFullScreen(PictureCanvas& canvas, QWidget& owner)
    : m_canvas(canvas), m_owner(owner) {}

void ViewerFullScreen::Enter(std::function<bool(QKeyEvent*)> onKey, std::function<void()> onClose) {
    if (m_pWindow)
        return;
    auto* window = new FullScreenWindow(&m_canvas, &m_owner);
    window->onKey = std::move(onKey);
    window->onClose = std::move(onClose);
    m_pWindow = window;
    m_canvas.SetFullScreenLook(true);
    window->ShowOn(&m_owner);
    m_canvas.setFocus();
}

void ViewerFullScreen::Leave() {
    if (!m_pWindow)
        return;
    m_canvas.SetFullScreenLook(false);
    // Back above a video's player.
    static_cast<QVBoxLayout*>(m_owner.layout())->insertWidget(0, &m_canvas);
    m_canvas.show();
    m_pWindow->hide();
    m_pWindow->deleteLater();
    m_pWindow = nullptr;
    // The keys come back to the image window: without a window manager to do it (or with one
    // that leaves the focus where the closed window was), the next key would go nowhere.
    m_owner.window()->activateWindow();
    m_canvas.setFocus();
}
