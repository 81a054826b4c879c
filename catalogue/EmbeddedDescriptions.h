#pragma once

#include <span>
#include <string>
#include <vector>

class CPicture;

// A catalogue's descriptions and the captions other programs keep in the picture files
// (PictureMetadata): read in for pictures that join a catalogue without one, written out when
// the user asks. pictures.xml stays the catalogue's own record: a description it holds always
// wins over what a file says.
class EmbeddedDescriptions {
public:
    // The XMP sidecars a picture's caption may come from, in the order they count:
    // "name.ext.xmp" always, "name.xmp" only when no other picture of the set has that base
    // name (a.jpg and a.gif could not tell whose a.xmp is).
    static std::vector<std::string> SidecarsOf(const CPicture& picture,
                                               std::span<CPicture* const> pictures);
    // Each of the joining pictures takes the first real caption of its sidecars and its file
    // (none: it stays without a description), and the tags they hold by the same order
    // (PictureTagsMetadata::ReadTags), read on ThumbnailScheduler's workers. A picture keeps
    // the description or tags it has already. `pictures` are all of the catalogue's, for the
    // sidecar rule; empty slots are passed over.
    static void ReadIn(std::span<CPicture* const> joining, std::span<CPicture* const> pictures);

    struct WriteSummary {
        int written = 0;     // pictures (or sidecars) that now hold their description
        int unchanged = 0;   // that held it already
        int undescribed = 0; // without a description or tags, passed over
        int refused = 0;     // read-only, damaged, of a kind without room, or a failed write
    };
    // Writes each picture's description and tags into its file
    // (CPicture::WriteDescriptionIntoFile, WriteTagsIntoFile), on ThumbnailScheduler's workers.
    // A picture without a description has none written, one without tags none of those: an
    // empty description never erases a caption another program wrote, nor a picture without
    // tags its ratings and keywords. Every picture that was not written is told in one message
    // for the whole run, grouped by the reason.
    static WriteSummary WriteOut(std::span<CPicture* const> pictures);
};
