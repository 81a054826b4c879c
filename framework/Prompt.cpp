/*
 * Routes messages to whoever shows them. ShowPrompt tries this thread's prompt, then the
 * process-wide one, then a silent fallback, so a question gets an answer even before SetPrompt is
 * called. Notices and progress texts go to replaceable sinks and are dropped while none is set.
 */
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
// Borrowed, not owned: a prompt must outlive its time here.
std::atomic<IPrompt*> g_pPrompt{nullptr};
thread_local IPrompt* t_pThreadPrompt = nullptr;
NoticeSink g_noticeSink;
NoticeSink g_progressSink;

} // namespace

void SetPrompt(IPrompt* prompt) {
    g_pPrompt.store(prompt);
}

PromptAnswer DefaultPromptAnswer(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel:
        return PromptAnswer::Ok;
    case PromptButtons::YesNoDefaultNo:
        return PromptAnswer::No;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
        break;
    }
    return PromptAnswer::Yes;
}

PromptAnswer ShowPrompt(const std::string& text, PromptButtons buttons) {
    IPrompt* prompt = t_pThreadPrompt ? t_pThreadPrompt : g_pPrompt.load();
    if (!prompt)
        prompt = &g_silentPrompt;
    return prompt->Show(text, buttons);
}

void SetNoticeSink(NoticeSink sink) {
    g_noticeSink = std::move(sink);
}

void ShowNotice(const std::string& text) {
    if (g_noticeSink)
        g_noticeSink(text);
}

void SetProgressSink(NoticeSink sink) {
    g_progressSink = std::move(sink);
}

void ShowProgress(const std::string& text) {
    if (g_progressSink)
        g_progressSink(text);
}

// Keeps the pointer it replaces, so nested scopes unwind to the outer prompt; they must end in
// reverse order, on the thread that opened them.
ScopedThreadPrompt::ScopedThreadPrompt(IPrompt& prompt) : m_pPrevious(t_pThreadPrompt) {
    t_pThreadPrompt = &prompt;
}

ScopedThreadPrompt::~ScopedThreadPrompt() {
    t_pThreadPrompt = m_pPrevious;
}
