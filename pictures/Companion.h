#pragma once

#include <string>

// The second file of a catalogue item made of two, beside the picture the item shows and of the
// same base name: a camera's RAW beside its JPEG, or the video of a Live Photo beside its still.
// Only its extension is kept (as the directory spells it), so a rename of the picture names the
// companion too. Which files pair is the catalogue's rule (CompanionFiles).
struct Companion {
    enum class Kind {
        Raw,       // IMG_1234.CR3 beside IMG_1234.JPG: the item shows the JPEG
        LiveVideo, // IMG_1234.MOV beside IMG_1234.HEIC, their Apple content identifiers equal
    };
    Kind kind = Kind::Raw;
    std::string extension; // ".CR3", ".MOV"
    bool operator==(const Companion&) const = default;
};
