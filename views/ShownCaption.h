#pragma once

#include <QString>
#include <QWidget>

// A window's caption as Qt shows it: "[*]" drawn as "*" while the window is marked modified, and
// left out otherwise. For the Window menu and the tests, which list what the user sees.
inline QString ShownCaption(const QWidget& window) {
    QString caption = window.windowTitle();
    caption.replace("[*]", window.isWindowModified() ? "*" : "");
    return caption;
}
