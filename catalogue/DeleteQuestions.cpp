/*
 * Words the questions asked before pictures are trashed or deleted, and acts on the answers.
 * TrashOrOfferDelete tries the Trash first and hands the pictures that have none to OfferDelete,
 * which deletes them only after a Yes. The functions that build the texts change nothing.
 */
#include "catalogue/DeleteQuestions.h"

#include "catalogue/CVelDoc.h"
#include "framework/Prompt.h"

namespace {

// So many names are listed under a question about several pictures; the rest are counted.
constexpr std::size_t kNamesListed = 5;

// The pictures a question is about, one file name a line after a blank line.
std::string NameList(const std::vector<CPicture*>& pictures) {
    std::string text = "\n";
    for (std::size_t k = 0; k < pictures.size() && k < kNamesListed; ++k)
        text += "\n" + pictures[k]->GetImageName();
    // Seven pictures give five names and "and 2 more"; exactly five give no such line.
    if (pictures.size() > kNamesListed)
        text += "\nand " + std::to_string(pictures.size() - kNamesListed) + " more";
    return text;
}

std::string PermanentQuestion(const std::vector<CPicture*>& pictures) {
    if (pictures.size() == 1)
        return "Are you sure you want to permanently delete \"" + pictures.front()->GetImageName() +
               "\" from your hard drive?";
    return "Are you sure you want to permanently delete these " + std::to_string(pictures.size()) +
           " images from your hard drive?";
}

} // namespace

std::string DeleteQuestions::MoveToTrash(const std::vector<CPicture*>& pictures) {
    if (pictures.size() == 1)
        return "Move \"" + pictures.front()->GetImageName() + "\" to the Trash?";
    return "Move these " + std::to_string(pictures.size()) + " images to the Trash?" +
           NameList(pictures);
}

std::string DeleteQuestions::DeletePermanently(const std::vector<CPicture*>& pictures) {
    // The question about one picture already names it, so the list is added only for other counts.
    return PermanentQuestion(pictures) + (pictures.size() == 1 ? "" : NameList(pictures));
}

std::string DeleteQuestions::NoTrash(const std::vector<CPicture*>& pictures) {
    std::string text = pictures.size() == 1 ? "There is no Trash for this image on its file system:"
                                            : "There is no Trash for these images on their file "
                                              "system:";
    // Lists every picture by its full path, without the limit NameList has.
    for (const CPicture* picture : pictures)
        text += "\n" + picture->GetFullPath();
    return text + "\n\n" + PermanentQuestion(pictures);
}

bool DeleteQuestions::Ask(const std::string& question) {
    // Any answer but Yes counts as a refusal.
    return ShowPrompt(question, PromptButtons::YesNoDefaultNo) == PromptAnswer::Yes;
}

bool DeleteQuestions::TrashOrOfferDelete(CVelDoc& document, const std::vector<CPicture*>& pictures,
                                         CView* pSender) {
    const CVelDoc::TrashResult result = document.TrashPictures(pictures, pSender);
    // A picture can fail to reach the Trash for another reason and be in neither list; comparing
    // the counts makes the result false then.
    if (result.withoutTrash.empty())
        return result.trashed.size() == pictures.size();
    // A refusal does not bring back the pictures already trashed; it only leaves the others where
    // they are.
    if (!OfferDelete(document, result.withoutTrash, pSender))
        return false;
    // Of five pictures, three trashed and two without a Trash add up to five and give true; with
    // only one in the second list, one is unaccounted for and the result is false.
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
