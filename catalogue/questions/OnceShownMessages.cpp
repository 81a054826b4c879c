/*
 * Shows each distinct text once; the buttons are not part of the key.
 */
#include "catalogue/questions/OnceShownMessages.h"

PromptAnswer OnceShownMessages::Show(const std::string& text, PromptButtons buttons) {
    if (m_shown.insert(text).second)
        return ShowPrompt(text, buttons);
    return DefaultPromptAnswer(buttons);
}
