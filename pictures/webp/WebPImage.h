#pragma once

#include "pictures/imaging/DecodedImage.h"

#include <cstdint>
#include <vector>

// A WebP file through libwebp: lossy and lossless stills, and animations, whose first frame is
// shown on the canvas. Transparency is shown over black as for GIF, and the orientation of the
// EXIF chunk is applied. A lossy still is decoded at the smallest size that covers the request
// (libwebp scales while it decodes); a lossless still or an animation at full size.
class WebPImage final : public DecodedImage {
public:
    explicit WebPImage(std::vector<std::uint8_t> bytes);
    // An animation, which an image window plays (WebPPlayback); its first frame is the picture.
    bool IsAnimated() const { return m_animated; }

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    std::optional<Decode> DecodeStill(int minWidth, int minHeight);
    std::optional<Decode> DecodeFirstFrame();

    std::vector<std::uint8_t> m_bytes;
    int m_storedWidth = 0;
    int m_storedHeight = 0;
    bool m_animated = false;
    bool m_alpha = false;
    bool m_lossy = false;
};
