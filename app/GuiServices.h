#pragma once

#include "app/CFolderChooser.h"
#include "app/CMessageBoxPrompt.h"
#include "views/PropertiesDialogs.h"

// The program's message box, folder chooser and property dialogs, installed process-wide for
// this object's life.
class GuiServices {
public:
    GuiServices();
    ~GuiServices();
    GuiServices(const GuiServices&) = delete;
    GuiServices& operator=(const GuiServices&) = delete;

private:
    CMessageBoxPrompt m_prompt;
    CFolderChooser m_folderChooser;
    PropertiesDialogs m_dialogs;
};
