#include "app/GuiServices.h"

#include <QApplication>

GuiServices::GuiServices() : m_dialogs([] { return QApplication::activeWindow(); }) {
    SetPrompt(&m_prompt);
    SetDirectoryChooser(&m_folderChooser);
    SetPropertiesDialogs(&m_dialogs);
}

GuiServices::~GuiServices() {
    SetPropertiesDialogs(nullptr);
    SetDirectoryChooser(nullptr);
    SetPrompt(nullptr);
}
