#pragma once

#include "framework/Prompt.h"

// Vel's message box: titled "Vel", with the warning icon and the buttons asked for, over the
// active window.
class CMessageBoxPrompt : public IPrompt {
public:
    PromptAnswer Show(const std::string& text, PromptButtons buttons) override;
};
