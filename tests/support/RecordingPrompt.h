#pragma once

#include "framework/Prompt.h"

#include <deque>
#include <string>
#include <vector>

// Records every prompt instead of showing it, and answers from a queue (the default button's answer
// when empty). Installs itself as the process-wide prompt for its lifetime.
class RecordingPrompt : public IPrompt {
public:
    struct Shown {
        std::string text;
        PromptButtons buttons;
    };

    RecordingPrompt() { SetPrompt(this); }
    ~RecordingPrompt() override { SetPrompt(nullptr); }

    PromptAnswer Show(const std::string& text, PromptButtons buttons) override;

    void QueueAnswer(PromptAnswer answer) { m_answers.push_back(answer); }
    const std::vector<Shown>& GetShown() const { return m_shown; }
    std::vector<std::string> Texts() const;
    void Clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<PromptAnswer> m_answers;
};
