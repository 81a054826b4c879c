#pragma once

#include "pictures/files/FileStamp.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CDocument;
class CPicture;
class Failures;
class DocumentContent;
class ThumbnailWork;

// What other programs do to a catalogue's folder, brought into the catalogue: pictures that
// appeared join (HINT_PICTURE_ADDED), pictures whose files went leave with their thumbnails
// (HINT_PICTURE_DELETED), renamed ones keep their words, written ones have their thumbnails made
// again when they are no longer right. Vel's own writes are passed over while the file stays as
// Vel left it.
class FolderFollower {
public:
    // A picture renamed: its old and new file names.
    using Renames = std::vector<std::pair<std::string, std::string>>;

    FolderFollower(DocumentContent& content, ThumbnailWork& thumbnails, CDocument& document);

    // See CVelDoc::FollowFolder: true when pictures joined or left. A thumbnail that could not
    // follow its picture's base name is added to the failures.
    bool Follow(const std::vector<std::string>& names, const Renames& renames, Failures& failures);
    // See CVelDoc::RefreshFolder.
    bool Refresh(const Renames& renames, Failures& failures);
    // See CVelDoc::NoteOwnWrite.
    void NoteOwnWrite(const CPicture& picture);

private:
    // The picture whose image went leaves the catalogue, and its thumbnails with it.
    void RemovePicture(int slot, Failures& failures);

    DocumentContent& m_content;
    ThumbnailWork& m_thumbnails;
    CDocument& m_document;
    // The image names of the pictures Vel wrote itself, with the files as it left them.
    std::unordered_map<std::string, FileStamp> m_ownWrites;
};
