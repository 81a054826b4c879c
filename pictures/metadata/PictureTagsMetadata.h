#pragma once

#include "pictures/metadata/PictureMetadata.h"
#include "pictures/metadata/PictureTags.h"

#include <span>
#include <string>

// A picture's rating, label and keywords as photo tools keep them in its file, beside the caption
// (PictureMetadata) and in the same places: inside a JPEG, PNG or WebP, in the "name.ext.xmp"
// sidecar of the others. XMP carries them all (Exiv2Metadata::WithXmpTags), IPTC the keywords.
class PictureTagsMetadata {
public:
    // The tags a picture joining a catalogue takes: its rating, its label and its keywords each
    // from the first that has one of the sidecars in the order given, then the file's own XMP,
    // then (keywords only) its IPTC. A source that cannot be parsed gives nothing.
    static PictureTags ReadTags(const std::string& path, std::span<const std::string> sidecarPaths);
    // Writes the tags into every family the picture's place holds, as WriteDescription writes a
    // caption: one atomic replacement after the new file has read back as the tags, nothing
    // written when the file holds them already, a read-only picture left alone. The keywords must
    // be clean (PictureTags::CleanKeyword), valid UTF-8 that XML can hold.
    static PictureMetadata::WriteResult WriteTags(const std::string& path, const PictureTags& tags);
};
