#pragma once

#include "framework/Translation.h"
#include "pictures/metadata/CameraRecord.h"

#include <optional>
#include <string>

// What Image Information shows of a camera RAW: the camera record as for a JPEG (exiv2 reads the
// EXIF of the RAWs that are TIFF files, LibRaw's own reading fills in the rest and the others),
// the size of the sensor's picture, and a note when the decoder does not know the camera.
class RawFacts {
public:
    // nullopt when the file cannot be read or is no RAW LibRaw recognises.
    static std::optional<CameraRecord> ReadCameraRecord(const std::string& path);
    // The note for a camera whose sensor data Vel cannot render.
    static constexpr const char* kUnknownCamera =
        N_("Shown from the camera's own preview: Vel cannot decode this camera's RAW data.");
};
