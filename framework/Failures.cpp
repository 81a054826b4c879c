/*
 * Hands out collected failures as plain texts, or shows them one by one, in the order they were
 * added.
 */
#include "framework/Failures.h"

#include "framework/Prompt.h"

std::vector<std::string> Failures::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(m_failures.size());
    for (const Failure& failure : m_failures)
        texts.push_back(failure.text);
    return texts;
}

void ShowFailures(const Failures& failures) {
    for (const Failure& failure : failures.GetList())
        ShowPrompt(failure.text);
}
