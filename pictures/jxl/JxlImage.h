#pragma once

#include "pictures/imaging/DecodedImage.h"

#include <cstdint>
#include <vector>

// A JPEG XL file through libjxl: the first frame (an animation's first frame on its canvas),
// transparency over black as for GIF, the orientation of its header applied. libjxl 0.7 has no
// reduced decode: the one decode is at full size.
class JxlImage final : public DecodedImage {
public:
    explicit JxlImage(std::vector<std::uint8_t> bytes);

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    std::vector<std::uint8_t> m_bytes;
    int m_storedWidth = 0;
    int m_storedHeight = 0;
    bool m_alpha = false;
};
