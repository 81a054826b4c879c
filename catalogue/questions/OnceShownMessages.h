#pragma once

#include "framework/Prompt.h"

#include <string>
#include <unordered_set>

// The messages of one scan. A directory whose thumbnail directories cannot be made would raise
// the same message for every picture; each text is shown the first time only.
class OnceShownMessages {
public:
    // Shows the text through ShowPrompt unless this object showed it before; a text not shown
    // again is answered as the default prompt would.
    PromptAnswer Show(const std::string& text, PromptButtons buttons = PromptButtons::Ok);

private:
    std::unordered_set<std::string> m_shown;
};
