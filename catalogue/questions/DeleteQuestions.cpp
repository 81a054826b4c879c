/*
 * Words the questions asked before pictures are deleted, and runs the sequence of trashing,
 * reporting, asking and deleting. TrashOrOfferDelete lets the document trash what it can, shows
 * the failures, and hands the pictures that have no Trash to OfferDelete, which deletes them only
 * after a Yes. The wording differs for one picture, one picture with a companion file, and several
 * pictures.
 */
#include "catalogue/questions/DeleteQuestions.h"

#include "catalogue/CVelDoc.h"
#include "framework/Failures.h"
#include "framework/Prompt.h"
#include "framework/Translation.h"

namespace {

// So many names are listed under a question about several pictures; the rest are counted.
constexpr std::size_t kNamesListed = 5;

// The pictures a question is about, one a line after a blank line: a pair names both files,
// since both go.
std::string NameList(const std::vector<CPicture*>& pictures) {
    // This newline and the one before each name make the blank line. Seven pictures give five
    // names and "and 2 more"; five or fewer give no such last line.
    std::string text = "\n";
    for (std::size_t k = 0; k < pictures.size() && k < kNamesListed; ++k)
        text += "\n" + pictures[k]->GetShownFileNames();
    if (pictures.size() > kNamesListed)
        text += "\n" + Fill(Tr("and %1 more"), std::to_string(pictures.size() - kNamesListed));
    return text;
}

std::string PermanentQuestion(const std::vector<CPicture*>& pictures) {
    // Tested before the plain single case, which would otherwise catch the pair and leave its
    // second file unmentioned.
    if (pictures.size() == 1 && pictures.front()->GetCompanion())
        return Fill(Tr("Are you sure you want to permanently delete \"%1\" and \"%2\" from your "
                       "hard drive?"),
                    pictures.front()->GetImageName(), pictures.front()->GetCompanionName());
    if (pictures.size() == 1)
        return Fill(Tr("Are you sure you want to permanently delete \"%1\" from your hard drive?"),
                    pictures.front()->GetImageName());
    return Fill(Tr("Are you sure you want to permanently delete these %1 images from your hard "
                   "drive?"),
                std::to_string(pictures.size()));
}

} // namespace

std::string DeleteQuestions::MoveToTrash(const std::vector<CPicture*>& pictures) {
    if (pictures.size() == 1 && pictures.front()->GetCompanion())
        return Fill(Tr("Move \"%1\" and \"%2\" to the Trash?"), pictures.front()->GetImageName(),
                    pictures.front()->GetCompanionName());
    if (pictures.size() == 1)
        return Fill(Tr("Move \"%1\" to the Trash?"), pictures.front()->GetImageName());
    return Fill(Tr("Move these %1 images to the Trash?"), std::to_string(pictures.size())) +
           NameList(pictures);
}

std::string DeleteQuestions::DeletePermanently(const std::vector<CPicture*>& pictures) {
    // A single picture is already named in the question itself, so the list is added only for
    // several.
    return PermanentQuestion(pictures) + (pictures.size() == 1 ? "" : NameList(pictures));
}

std::string DeleteQuestions::NoTrash(const std::vector<CPicture*>& pictures) {
    std::string text = pictures.size() == 1
                           ? Tr("There is no Trash for this image on its file system:")
                           : Tr("There is no Trash for these images on their file system:");
    // Every path is listed in full here, without the limit of kNamesListed, which is why
    // PermanentQuestion follows without a NameList.
    for (const CPicture* picture : pictures) {
        text += "\n" + picture->GetFullPath();
        if (picture->GetCompanion())
            text += "\n" + picture->GetCompanionPath();
    }
    return text + "\n\n" + PermanentQuestion(pictures);
}

bool DeleteQuestions::Ask(const std::string& question) {
    return ShowPrompt(question, PromptButtons::YesNoDefaultNo) == PromptAnswer::Yes;
}

bool DeleteQuestions::TrashOrOfferDelete(CVelDoc& document, const std::vector<CPicture*>& pictures,
                                         CView* pSender) {
    const CVelDoc::TrashResult result = document.TrashPictures(pictures, pSender);
    // Shown before the question, as they were raised before it.
    ShowFailures(result.failures);
    // With nothing left to offer, a shortfall means some picture failed: 3 trashed of 5 gives
    // false.
    if (result.withoutTrash.empty())
        return result.trashed.size() == pictures.size();
    if (!OfferDelete(document, result.withoutTrash, pSender))
        return false;
    // Pictures that failed are in neither list: of 5, with 3 trashed and 1 offered, the sum is 4
    // and the answer false.
    return result.trashed.size() + result.withoutTrash.size() == pictures.size();
}

bool DeleteQuestions::OfferDelete(CVelDoc& document, const std::vector<CPicture*>& withoutTrash,
                                  CView* pSender) {
    if (!Ask(NoTrash(withoutTrash)))
        return false;
    // Failures are shown after each picture, and the loop then goes on to the next one.
    for (CPicture* picture : withoutTrash)
        ShowFailures(document.DeletePicture(picture, pSender));
    return true;
}
