#pragma once

#include "framework/Failures.h"
#include "pictures/files/Trash.h"

#include <functional>
#include <string>
#include <vector>

class CPicture;
class CVelDoc;
class CView;
class DocumentContent;
class FolderFollower;
class ThumbnailWork;

// The operations that change a catalogue's pictures on disk: delete, the Trash and back, rename
// and turn. Each takes the picture out of the thumbnail work first, holds the directory's
// CatalogueLock where pictures.xml or another program's turn must follow, shows what was raised
// under a turn's or a rename's lock once it is let go, and tells the document's views. Delete,
// the Trash, restore and rename return what failed for the caller to show. The document records the
// edits (CVelDoc); nothing here touches its history or its modified flag.
class PictureFileOperations {
public:
    // What moving pictures to the Trash did: the pictures moved (each slot now empty) and their
    // entries, the pictures no Trash could take, untouched, for the caller to offer the
    // permanent delete, and what failed, in the order it failed, for the caller to show.
    struct TrashedPicture {
        int slot = -1;
        TrashEntry entry;
    };
    struct TrashResult {
        std::vector<TrashedPicture> trashed;
        std::vector<CPicture*> withoutTrash;
        Failures failures;
    };

    PictureFileOperations(CVelDoc& document, DocumentContent& content, ThumbnailWork& thumbnails,
                          FolderFollower& follower);

    // See CVelDoc::DeletePicture; false for a picture the catalogue does not hold. What failed
    // is added to the failures.
    bool Delete(CPicture* pPicture, CView* pSender, Failures& failures);
    // See CVelDoc::TrashPictures.
    TrashResult MoveToTrash(const std::vector<CPicture*>& pictures, CView* pSender);
    // See CVelDoc::RestorePicture.
    CPicture* Restore(const TrashEntry& entry, int slot, Failures& failures);
    // See CVelDoc::RenamePicture.
    bool Rename(CPicture* pPicture, const std::string& newBaseName, Failures& failures);
    // Runs a turn of the picture's file (CPicture::SaveTransformed, SaveTurnedBack) with the
    // thumbnail work holding off it and the lock held; when the file changed, it is noted as
    // Vel's own write and the views hear of it (HINT_PICTURE_TURNED). Its slot when the file
    // changed, else -1.
    int Turn(CPicture* pPicture, const std::function<bool(CPicture&)>& turn);

private:
    // Brings the entry's file back from the Trash, holding the lock, its words saved into
    // pictures.xml before the file moves; false when it stayed in the Trash (the failures say
    // why).
    bool RestoreWithCatalogue(const TrashEntry& entry, const CPicture& restored,
                              Failures& failures);
    // Rename's files and saves, holding the lock; false when the picture kept its name.
    bool RenameWithCatalogue(CPicture* pPicture, const std::string& newBaseName,
                             Failures& failures);
    // Renames the picture's files, and moves the thumbnails of the pictures whose stored names
    // change with it (SharedBaseNames). False when the image kept its name.
    bool MoveFilesForRename(CPicture* pPicture, const std::string& newBaseName, Failures& failures);
    // Turn's turn once the thumbnail work has let go of the picture.
    bool TurnHoldingLock(CPicture& picture, const std::function<bool(CPicture&)>& turn);

    CVelDoc& m_document;
    DocumentContent& m_content;
    ThumbnailWork& m_thumbnails;
    FolderFollower& m_follower;
};
