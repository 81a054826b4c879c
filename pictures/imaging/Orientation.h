#pragma once

#include "pictures/turns/Transformation.h"

// The eight ways a stored picture can be shown, numbered as EXIF numbers them (1 as stored,
// 2 mirrored left to right, 3 turned 180 degrees, 4 mirrored top to bottom, 5 mirrored about the
// main diagonal, 6 turned 90 degrees clockwise, 7 mirrored about the other diagonal, 8 turned 270
// degrees clockwise), and how they combine. Every file format's orientation (EXIF, HEIF's irot
// and imir, JPEG XL's header) and every turn a user asks for is one of them.
class Orientation {
public:
    // What shows the stored picture as `second` shows what `first` shows.
    static int Then(int first, int second);
    // The orientation that the transformation is, as applied to a picture as it is shown.
    static int Of(Transformation transformation);
    // What shows the stored picture as the transformation turns what the orientation shows.
    static int Compose(Transformation transformation, int orientation) {
        return Then(orientation, Of(transformation));
    }
    static bool SwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }
    // Values outside 1 to 8 count as 1, as viewers treat them.
    static int Valid(int orientation) {
        return orientation >= 1 && orientation <= 8 ? orientation : 1;
    }
};
