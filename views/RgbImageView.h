#pragma once

#include "pictures/imaging/RgbImage.h"

#include <QImage>

// The decoded pixels as a QImage that reads them in place: valid while the pixels live, so copy
// it (QImage::copy) to keep it longer.
inline QImage ViewOfPixels(const RgbImage& pixels) {
    return QImage(pixels.pixels.data(), pixels.width, pixels.height, pixels.width * 3,
                  QImage::Format_RGB888);
}
