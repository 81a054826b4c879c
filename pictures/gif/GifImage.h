#pragma once

#include "pictures/imaging/DecodedImage.h"

#include <cstdint>
#include <vector>

// A GIF file through giflib: its first frame on the logical screen, clear (alpha 0, over black)
// where the frame is transparent or does not reach. Measured from the screen descriptor; GIF has no
// reduced decode, so the one decode is at full size.
class GifImage final : public DecodedImage {
public:
    explicit GifImage(std::vector<std::uint8_t> bytes);

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    std::vector<std::uint8_t> m_bytes;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
};
