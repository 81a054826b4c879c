/*
 * Words the questions asked before pictures are removed, and carries out the removal according to
 * the answers. TrashOrOfferDelete tries the Trash first and passes only what came back without one
 * to OfferDelete, which asks once for the whole group before deleting anything. The bool results
 * tell the caller whether the request was carried through.
 */
#include "catalogue/DeleteQuestions.h"

#include "catalogue/CVelDoc.h"
#include "framework/Prompt.h"

std::string DeleteQuestions::MoveToTrash(const std::vector<CPicture*>& pictures) {
    // Only a list of exactly one reaches front(); an empty list gets the plural wording with 0.
    if (pictures.size() == 1)
        return "Move \"" + pictures.front()->GetImageName() + "\" to the Trash?";
    return "Move these " + std::to_string(pictures.size()) + " images to the Trash?";
}

std::string DeleteQuestions::DeletePermanently(std::size_t count) {
    if (count == 1)
        return "Are you sure you want to permanently delete this image from your hard drive?";
    return "Are you sure you want to permanently delete these " + std::to_string(count) +
           " images from your hard drive?";
}

std::string DeleteQuestions::NoTrash(const std::vector<CPicture*>& pictures) {
    std::string text = pictures.size() == 1 ? "There is no Trash for this image on its file system:"
                                            : "There is no Trash for these images on their file "
                                              "system:";
    for (const CPicture* picture : pictures)
        text += "\n" + picture->GetFullPath();
    return text + "\n\n" + DeletePermanently(pictures.size());
}

bool DeleteQuestions::Ask(const std::string& question) {
    // Whatever the prompt returns other than Yes counts as a refusal.
    return ShowPrompt(question, PromptButtons::YesNoDefaultNo) == PromptAnswer::Yes;
}

bool DeleteQuestions::TrashOrOfferDelete(CVelDoc& document, const std::vector<CPicture*>& pictures,
                                         CView* pSender) {
    const CVelDoc::TrashResult result = document.TrashPictures(pictures, pSender);
    if (result.withoutTrash.empty())
        return result.trashed.size() == pictures.size();
    if (!OfferDelete(document, result.withoutTrash, pSender))
        return false;
    // A picture in neither list leaves the sum short: of 5 pictures, 3 trashed and 1 without a
    // Trash make 4, so the result is false even after a Yes.
    return result.trashed.size() + result.withoutTrash.size() == pictures.size();
}

bool DeleteQuestions::OfferDelete(CVelDoc& document, const std::vector<CPicture*>& withoutTrash,
                                  CView* pSender) {
    if (!Ask(NoTrash(withoutTrash)))
        return false;
    for (CPicture* picture : withoutTrash)
        document.DeletePicture(picture, pSender);
    return true;
}
