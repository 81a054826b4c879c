#pragma once

#include "pictures/imaging/DecodedImage.h"

#include <cstdint>
#include <vector>

// A PNG file through libpng: every bit depth and colour type as 8-bit RGB, transparency over
// black as for GIF, the orientation of its eXIf chunk applied. PNG has no reduced decode, so the
// one decode is at full size; an animated PNG shows its default image.
class PngImage final : public DecodedImage {
public:
    explicit PngImage(std::vector<std::uint8_t> bytes);

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    std::vector<std::uint8_t> m_bytes;
    int m_storedWidth = 0;
    int m_storedHeight = 0;
};
