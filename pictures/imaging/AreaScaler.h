#pragma once

#include "pictures/imaging/RgbImage.h"

// Resamples pixels to an exact size for thumbnails. Shrinking averages the whole source area
// each output pixel covers, partly covered source pixels by the part they cover, so fine detail
// turns into its mean colour instead of the moire and aliasing of point sampling; enlarging
// blends the two nearest pixels linearly.
class AreaScaler {
public:
    // Empty when the source is empty or the size is not positive. A picture's alpha is scaled
    // with it.
    static RgbImage Scale(const RgbImage& source, int width, int height);
};
