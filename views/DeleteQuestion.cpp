/*
 * The wording depends on whether one picture or several are given, and anything but a Yes from the
 * prompt counts as a refusal.
 */
#include "views/DeleteQuestion.h"

#include "framework/Prompt.h"
#include "pictures/CPicture.h"

std::string DeleteQuestion::Text(const std::vector<CPicture*>& pictures) {
    if (pictures.size() == 1)
        return "Are you sure you want to permanently delete \"" + pictures.front()->GetImageName() +
               "\" from your hard drive?";
    return "Are you sure you want to permanently delete these " + std::to_string(pictures.size()) +
           " images from your hard drive?";
}

bool DeleteQuestion::Ask(const std::vector<CPicture*>& pictures) {
    // An empty list gives false before Text is called, so nobody is asked about 0 images.
    return !pictures.empty() &&
           ShowPrompt(Text(pictures), PromptButtons::YesNoDefaultNo) == PromptAnswer::Yes;
}
