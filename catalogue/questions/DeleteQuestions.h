#pragma once

#include <string>
#include <vector>

class CPicture;
class CView;
class CVelDoc;

// The questions Vel asks before pictures leave a catalogue, by the list and by an image window
// alike, and the one way pictures are moved to the Trash with the permanent delete offered where
// no Trash can take them. Every question's default answer is No, so a key pressed by habit
// deletes nothing.
class DeleteQuestions {
public:
    // "Move "NAME" to the Trash?", or the number of pictures for several and the first few of
    // their names.
    static std::string MoveToTrash(const std::vector<CPicture*>& pictures);
    // The question of the permanent delete, which names what it destroys in the same way.
    static std::string DeletePermanently(const std::vector<CPicture*>& pictures);
    // Where no Trash can take the pictures: says so, then asks the permanent delete's question.
    static std::string NoTrash(const std::vector<CPicture*>& pictures);

    // True only when the user answered Yes to the question.
    static bool Ask(const std::string& question);

    // Asks NoTrash's question for pictures no Trash could take, and deletes them from the disk
    // when the user says Yes; false when they stayed.
    static bool OfferDelete(CVelDoc& document, const std::vector<CPicture*>& withoutTrash,
                            CView* pSender);
    // Moves the pictures to the Trash; those no Trash could take are deleted from the disk only
    // when the user says Yes to NoTrash's question. False when any picture stayed.
    static bool TrashOrOfferDelete(CVelDoc& document, const std::vector<CPicture*>& pictures,
                                   CView* pSender);
};
