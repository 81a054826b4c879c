#pragma once

#include <functional>
#include <string>

// YesNoDefaultNo asks before something that cannot be taken back: Enter or a stray Space
// answers No.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// The modal message box of Vel. The GUI shows it in a window titled "Vel", velcat prints it on
// stderr, tests record it. Every failure a user must hear about goes through ShowPrompt.
class IPrompt {
public:
    virtual ~IPrompt() = default;
    virtual PromptAnswer Show(const std::string& text, PromptButtons buttons) = 0;
};

// The process-wide prompt; nullptr restores the default, which answers silently with
// DefaultPromptAnswer.
void SetPrompt(IPrompt* prompt);
// The answer of the box's default button: OK for an OK box, No for YesNoDefaultNo, else Yes.
PromptAnswer DefaultPromptAnswer(PromptButtons buttons);

// Shows the text through the prompt in force on this thread: a ScopedThreadPrompt if one is
// active, else the process-wide prompt.
PromptAnswer ShowPrompt(const std::string& text, PromptButtons buttons = PromptButtons::Ok);

// A notice that asks nothing and must not stop the user's work (thumbnails kept elsewhere than
// usual, say): the GUI shows it in the status bar, velcat prints it on stderr, tests record it.
// Without a sink it goes nowhere. Interface thread only.
using NoticeSink = std::function<void(const std::string& text)>;
void SetNoticeSink(NoticeSink sink);
void ShowNotice(const std::string& text);

// How far a long piece of work on the interface thread has come ("Turning big.gif: 40 %"), and an
// empty text once it is done: the GUI shows it in the status bar at once, velcat on a terminal.
// Without a sink it goes nowhere. Interface thread only.
void SetProgressSink(NoticeSink sink);
void ShowProgress(const std::string& text);

// Sends this thread's prompts to another prompt for the scope's life, so work done away from the
// interface thread can collect its messages and show them later, in order.
class ScopedThreadPrompt {
public:
    explicit ScopedThreadPrompt(IPrompt& prompt);
    ~ScopedThreadPrompt();
    ScopedThreadPrompt(const ScopedThreadPrompt&) = delete;
    ScopedThreadPrompt& operator=(const ScopedThreadPrompt&) = delete;

private:
    IPrompt* m_pPrevious;
};
