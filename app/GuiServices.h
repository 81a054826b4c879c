#pragma once

#include "app/CFolderChooser.h"
#include "app/CMessageBoxPrompt.h"
#include "views/PropertiesDialogs.h"

#include <QPointer>
#include <QWidget>

// The program's message box, folder chooser and property dialogs, installed process-wide for
// this object's life.
class GuiServices {
public:
    GuiServices();
    ~GuiServices();
    GuiServices(const GuiServices&) = delete;
    GuiServices& operator=(const GuiServices&) = delete;

    // The window that owns the folder chooser and the property dialogs, so they open centred
    // over it and stay in front of it; until it is set (or once it is gone), the active window.
    void SetMainWindow(QWidget* mainWindow) { m_pMainWindow = mainWindow; }
    // Opens the links the property dialogs show (a picture's position on the desktop's map).
    void SetLinkOpener(std::function<void(const QString& url)> open) {
        m_dialogs.SetLinkOpener(std::move(open));
    }

private:
    QWidget* DialogParent() const;

    QPointer<QWidget> m_pMainWindow;
    CMessageBoxPrompt m_prompt;
    CFolderChooser m_folderChooser;
    PropertiesDialogs m_dialogs;
};
