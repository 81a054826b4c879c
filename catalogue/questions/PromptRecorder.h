#pragma once

#include "framework/Prompt.h"

#include <string>
#include <vector>

class OnceShownMessages;

// Keeps the prompts of work done away from the interface thread (install it there with a
// ScopedThreadPrompt), answering each as the default prompt would, so that the interface thread
// can show them later in the order they were raised.
class PromptRecorder final : public IPrompt {
public:
    struct Message {
        std::string text;
        PromptButtons buttons;
    };

    PromptAnswer Show(const std::string& text, PromptButtons buttons) override;

    const std::vector<Message>& GetMessages() const { return m_messages; }
    // Shows the kept prompts through the messages of the interface thread, in order.
    void Replay(OnceShownMessages& shown) const;

private:
    std::vector<Message> m_messages;
};
