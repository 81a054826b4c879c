/*
 * Stores each prompt and answers it at once with the default; Replay shows them later and drops
 * the answers given then.
 */
#include "catalogue/questions/PromptRecorder.h"

#include "catalogue/questions/OnceShownMessages.h"

PromptAnswer PromptRecorder::Show(const std::string& text, PromptButtons buttons) {
    m_messages.push_back({text, buttons});
    return DefaultPromptAnswer(buttons);
}

void PromptRecorder::Replay(OnceShownMessages& shown) const {
    for (const Message& message : m_messages)
        shown.Show(message.text, message.buttons);
}
