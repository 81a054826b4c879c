#pragma once

#include "pictures/DecodedImage.h"

#include <cstdint>
#include <vector>

// A HEIF (HEIC) or AVIF file through libheif: its primary picture with the file's own rotation,
// mirror and crop applied by the library (the EXIF orientation inside such a file only describes
// them and is not applied again), transparency over black as for GIF. libheif has no reduced
// decode: the one decode is at full size.
class HeifImage final : public DecodedImage {
public:
    explicit HeifImage(std::vector<std::uint8_t> bytes);

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    std::vector<std::uint8_t> m_bytes;
    int m_width = 0;
    int m_height = 0;
    bool m_alpha = false;
};
