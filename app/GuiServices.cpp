/*
 * Installs its own members as the process-wide services and takes them out again in the destructor
 * body, which runs while those members still exist.
 */
#include "app/GuiServices.h"

#include <QApplication>

GuiServices::GuiServices()
    : m_folderChooser([this] { return DialogParent(); }),
      m_dialogs([this] { return DialogParent(); }) {
    SetPrompt(&m_prompt);
    SetDirectoryChooser(&m_folderChooser);
    SetPropertiesDialogs(&m_dialogs);
}

GuiServices::~GuiServices() {
    SetPropertiesDialogs(nullptr);
    SetDirectoryChooser(nullptr);
    SetPrompt(nullptr);
}

QWidget* GuiServices::DialogParent() const {
    return m_pMainWindow ? m_pMainWindow.data() : QApplication::activeWindow();
}
