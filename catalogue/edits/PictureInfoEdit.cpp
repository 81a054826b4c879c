#include "catalogue/edits/PictureInfoEdit.h"

#include "catalogue/CVelDoc.h"
#include "framework/Failures.h"
#include "framework/Translation.h"

PictureInfoEdit::PictureInfoEdit(int slot, State before, State after, std::string path)
    : m_nSlot(slot), m_before(std::move(before)), m_after(std::move(after)),
      m_strPath(std::move(path)) {}

std::string PictureInfoEdit::GetName() const {
    return m_before.baseName != m_after.baseName ? Tr("Rename") : Tr("Description");
}

bool PictureInfoEdit::Undo(CVelDoc& document) {
    return Apply(document, m_before, true);
}

bool PictureInfoEdit::Redo(CVelDoc& document) {
    return Apply(document, m_after, false);
}

bool PictureInfoEdit::Apply(CVelDoc& document, const State& to, bool undoing) {
    CPicture* picture = document.GetPictureInSlot(m_nSlot);
    if (!picture) {
        SayWhyNot(undoing, m_strPath, Tr(CVelDoc::kNoLongerInCatalogue));
        return false;
    }
    // The name first: a name that is taken now refuses the whole step, and the description
    // stays as it is (the rename says why).
    if (to.baseName != picture->GetBaseName()) {
        Failures failures;
        const bool renamed = document.RenamePicture(picture, to.baseName, failures);
        ShowFailures(failures);
        if (!renamed)
            return false;
    }
    m_strPath = picture->GetFullPath();
    document.DescribePicture(picture, to.description);
    // A rename alone changes pictures.xml too, as Image Information's OK marked it.
    document.SetModifiedFlag(true);
    return true;
}
