/*
 * Answers each prompt at once with a default and keeps its text and buttons, so they can be shown
 * later in the order they came.
 */
#include "catalogue/PromptRecorder.h"

#include "catalogue/OnceShownMessages.h"

PromptAnswer PromptRecorder::Show(const std::string& text, PromptButtons buttons) {
    m_messages.push_back({text, buttons});
    return DefaultAnswer(buttons);
}

PromptAnswer PromptRecorder::DefaultAnswer(PromptButtons buttons) {
    return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                              : PromptAnswer::Yes;
}

// The answers given here are dropped: the work already went on with the defaults.
void PromptRecorder::Replay(OnceShownMessages& shown) const {
    for (const Message& message : m_messages)
        shown.Show(message.text, message.buttons);
}
