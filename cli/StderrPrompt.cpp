/*
 * Writes each prompt to stderr and answers it at once: Ok to a plain message, Cancel to an
 * Ok/Cancel question and No to the rest.
 */
#include "cli/StderrPrompt.h"

#include "framework/Translation.h"

#include <cstdio>

PromptAnswer StderrPrompt::Show(const std::string& text, PromptButtons buttons) {
    m_bShown = true;
    std::string line = "velcat: " + text;
    // Trailing line ends are cut so that the one added below is the only one and no blank line
    // follows.
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    std::fprintf(stderr, "%s\n", line.c_str());
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::OkCancel:
        return PromptAnswer::Cancel;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
    case PromptButtons::YesNoDefaultNo:
        break;
    }
    // The answer is printed too, so the log shows how the question was settled.
    std::fputs(Tr("velcat: (answered No)\n"), stderr);
    return PromptAnswer::No;
}
