#pragma once

#include "pictures/turns/TransformResult.h"
#include "pictures/turns/Transformation.h"

#include <optional>
#include <string>

// A camera RAW file is never written: its turns are kept in its XMP sidecar "name.ext.xmp" as
// tiff:Orientation, which darktable and digiKam read and write the same way (Lightroom's
// "name.xmp" is read too). The orientation shown is the sidecar's when it has one, else the
// RAW's own.
class RawSidecar {
public:
    // The orientation the sidecars give the RAW at the path, EXIF's numbering; 0 when neither
    // holds one.
    static int ReadOrientation(const std::string& rawPath);

    // What one turn did to the sidecar, so that Undo puts it back as it was.
    struct Reversal {
        int orientationBefore = 0; // the sidecar's tag before the turn, 0 for none
        bool created = false;      // there was no sidecar before the turn
        std::string written;       // the sidecar as the turn wrote it
        bool operator==(const Reversal&) const = default;
    };
    // Turns the RAW by the transformation, as shown now, into its sidecar; nullopt on success
    // (the reversal, when given, then says how to undo it).
    static std::optional<TransformFailure> Turn(const std::string& rawPath,
                                                Transformation transformation, Reversal* made);
    // Undoes a turn: the sidecar goes again when the turn made it and nothing was added since,
    // else its tag is set back.
    static std::optional<TransformFailure> Reverse(const std::string& rawPath,
                                                   const Reversal& reversal);
};
