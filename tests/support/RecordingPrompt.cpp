/*
 * Notes each prompt, then takes the oldest queued answer or falls back to the default one; a
 * queued answer serves one prompt.
 */
#include "support/RecordingPrompt.h"

PromptAnswer RecordingPrompt::Show(const std::string& text, PromptButtons buttons) {
    m_shown.push_back({text, buttons});
    if (!m_answers.empty()) {
        const PromptAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return DefaultPromptAnswer(buttons);
}

std::vector<std::string> RecordingPrompt::Texts() const {
    std::vector<std::string> texts;
    for (const auto& shown : m_shown)
        texts.push_back(shown.text);
    return texts;
}
