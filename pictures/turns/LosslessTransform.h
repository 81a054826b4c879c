#pragma once

#include "pictures/turns/Transformation.h"
#include "pictures/turns/TurnReversal.h"

#include <string>

// Turns or mirrors an image file on disk without loss: JPEG coefficients are rearranged (or the
// EXIF orientation is changed where they cannot be), GIF index rasters are turned frame by frame,
// PNG samples are moved and compressed again without loss. Kinds that would have to be
// compressed again with loss are refused. The file is replaced in one step; on any failure it stays
// exactly as it was and the user is told, in the words of Vel's file messages.
class LosslessTransform {
public:
    // true when the file now holds the transformed picture; the reversal, when given, then
    // says how to turn it back.
    static bool ApplyOrReport(const std::string& path, Transformation transformation,
                              TurnReversal* reversal = nullptr);
    // Turns a file back as the reversal says, from the state its turn left it in; true when
    // the file now holds the picture from before the turn.
    static bool ReverseOrReport(const std::string& path, const TurnReversal& reversal);
};
