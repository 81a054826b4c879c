#pragma once

#include "framework/Prompt.h"

// velcat's prompt: every message goes to stderr in Vel's words, prefixed "velcat: ". A script
// cannot answer, so questions are answered No (nothing is replaced or lost without being asked
// for). Any message means the command did not do everything it was asked.
class StderrPrompt : public IPrompt {
public:
    StderrPrompt() { SetPrompt(this); }
    ~StderrPrompt() override { SetPrompt(nullptr); }
    StderrPrompt(const StderrPrompt&) = delete;
    StderrPrompt& operator=(const StderrPrompt&) = delete;

    PromptAnswer Show(const std::string& text, PromptButtons buttons) override;
    bool AnyShown() const { return m_bShown; }

private:
    bool m_bShown = false;
};
