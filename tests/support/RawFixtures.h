#pragma once

#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Camera RAW fixtures: DNG files written with libtiff, laid out as cameras and converters write
// them (IFD0 a small thumbnail, the sensor data and the large JPEG preview in sub-IFDs), which
// LibRaw reads like any RAW.
namespace fixtures {

// Red, green, blue and white quarters (top left, top right, bottom left, bottom right), so
// every turn and mirror shows.
RgbImage Quarters(int width, int height);

struct DngOptions {
    // The scene the sensor saw: each pixel becomes one 2 x 2 cell of the colour filter array
    // (red, green / green, blue), so the sensor picture is twice as large each way.
    RgbImage scene = Quarters(32, 24);
    // The camera's JPEG of the scene, this large (none when 0 x 0), or of this picture when
    // one is given.
    int previewWidth = 480;
    int previewHeight = 360;
    RgbImage preview;
    // IFD0 as a small uncompressed thumbnail, as converters write it.
    bool smallThumbnail = true;
    int orientation = 1;
    // Without colour matrices LibRaw has no colours for the camera.
    bool colorMatrix = true;
    // The sensor data's compression as TIFF numbers it; the samples are stored as they are
    // whatever it says, so another value than 1 makes data LibRaw cannot read, as a body newer
    // than the library writes.
    int sensorCompression = 1;
    std::string make = "Vel";
    std::string model = "Fixture Camera";
};
std::vector<std::uint8_t> MakeDng(const DngOptions& options = {});

// The corner colours of a picture as one letter each ('R', 'G', 'B', 'W', '?'), top left, top
// right, bottom left, bottom right: how a test sees which way a picture was turned.
std::string CornerColours(const RgbImage& image);

} // namespace fixtures
