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
    // (none: it stays without a description), read on ThumbnailScheduler's workers. `pictures`
    // are all of the catalogue's, for the sidecar rule; empty slots are passed over.
    static void ReadIn(std::span<CPicture* const> joining, std::span<CPicture* const> pictures);
};
