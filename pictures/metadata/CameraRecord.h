#pragma once

#include <optional>
#include <string>

// What the camera recorded about a picture, as Image Information shows it. Each text is empty
// when the picture does not say.
struct CameraRecord {
    struct Position {
        double latitude = 0;  // degrees, north positive
        double longitude = 0; // degrees, east positive
    };

    std::string dateTaken; // "YYYY-MM-DD HH:MM:SS", the camera's own clock
    std::string camera;    // make and model
    std::string lens;
    std::string exposureTime; // "1/250 s"
    std::string aperture;     // "f/2.8"
    std::string iso;
    std::string focalLength; // "50 mm"
    std::optional<Position> position;
    // A camera RAW's sensor picture, "6000 x 4000", and what Vel shows of it when its decoder
    // does not know the camera.
    std::string rawSize;
    std::string rawNote;
    // A video's: "0:12" or "1:02:03", and "H.264", "HEVC" ...
    std::string duration;
    std::string codec;

    bool IsEmpty() const {
        return dateTaken.empty() && camera.empty() && lens.empty() && exposureTime.empty() &&
               aperture.empty() && iso.empty() && focalLength.empty() && !position &&
               rawSize.empty() && rawNote.empty() && duration.empty() && codec.empty();
    }
};
