#pragma once

#include "pictures/RgbImage.h"

// Turns and mirrors decoded pixels from the way a JPEG stores them to the way its EXIF
// orientation (1 to 8) says they are shown.
class OrientedPixels {
public:
    static RgbImage Apply(RgbImage stored, int orientation);
    static bool SwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }
};
