#pragma once

#include "pictures/imaging/DecodedImage.h"

#include <cstdint>
#include <memory>
#include <vector>

// A camera RAW file, shown from the JPEG the camera embedded in it (decoded at a reduced size like
// any JPEG, so a thumbnail or a look in the viewer never renders the sensor data), turned by the
// RAW's own orientation, not the preview's. A file without a preview large enough for the 400-pixel
// thumbnail (and larger than the sensor data at half size) has its sensor data decoded by LibRaw
// at half size with its default colour, within the pixel budget; a camera LibRaw does not know is
// shown from its preview alone, whatever its size, and a TIFF-based RAW whose sensor data LibRaw
// cannot read at all from the largest JPEG exiv2 finds in it. A file cut short before the end of
// its sensor data shows nothing.
class RawImage final : public DecodedImage {
public:
    // The picture the file at the path shows, turned by `orientation` (EXIF's numbering; 0 for
    // the file's own); nullptr when the file gives none. Only as much of the file is read as the
    // preview needs, unless its sensor data is to be decoded.
    static std::unique_ptr<Image> Open(const std::string& path, int orientation);

    // A preview whose longer side is shorter than this is passed over for the sensor data.
    static constexpr int kSmallestPreview = 400;

    RawImage(std::vector<std::uint8_t> bytes, int width, int height, int orientation);

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    std::vector<std::uint8_t> m_bytes;
    int m_storedWidth = 0;
    int m_storedHeight = 0;
};
