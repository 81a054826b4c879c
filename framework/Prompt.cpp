#include "framework/Prompt.h"

#include <atomic>

namespace {

class SilentPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string&, PromptButtons buttons) override {
        return DefaultPromptAnswer(buttons);
    }
};

SilentPrompt g_silentPrompt;
std::atomic<IPrompt*> g_pPrompt{nullptr};
thread_local IPrompt* t_pThreadPrompt = nullptr;

} // namespace

void SetPrompt(IPrompt* prompt) {
    g_pPrompt.store(prompt);
}

PromptAnswer DefaultPromptAnswer(PromptButtons buttons) {
    return buttons == PromptButtons::Ok || buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                              : PromptAnswer::Yes;
}

PromptAnswer ShowPrompt(const std::string& text, PromptButtons buttons) {
    IPrompt* prompt = t_pThreadPrompt ? t_pThreadPrompt : g_pPrompt.load();
    if (!prompt)
        prompt = &g_silentPrompt;
    return prompt->Show(text, buttons);
}

ScopedThreadPrompt::ScopedThreadPrompt(IPrompt& prompt) : m_pPrevious(t_pThreadPrompt) {
    t_pThreadPrompt = &prompt;
}

ScopedThreadPrompt::~ScopedThreadPrompt() {
    t_pThreadPrompt = m_pPrevious;
}
