#pragma once

#include "pictures/jpeg/LosslessJpeg.h"
#include "pictures/raw/RawSidecar.h"
#include "pictures/turns/Transformation.h"

#include <optional>

// How to undo one turn or mirror of a file exactly. The inverse transformation does for most
// kinds, whose turns leave nothing behind that the inverse does not take back. A JPEG's turn
// may go into its blocks or its orientation tag, depending on the tag it had, and may add or
// rewrite EXIF segments: its undo follows what was done rather than the transformation. A RAW's
// turn goes into its sidecar, which its undo puts back.
struct TurnReversal {
    Transformation transformation = Transformation::Rotate90;
    std::optional<LosslessJpeg::Reversal> jpeg;
    std::optional<RawSidecar::Reversal> raw;
    bool operator==(const TurnReversal&) const = default;
};
