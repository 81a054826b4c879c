#pragma once

#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <memory>
#include <vector>

// A moving picture as it plays in an image window, frame after frame on its screen: a GIF
// (GifAnimation) or an animated WebP (WebPPlayback), told apart by the file's content.
class PictureAnimation {
public:
    // The animation the bytes hold; nullptr for a still picture, a file of another kind, one
    // that cannot be read, or one whose screens of pixels would exceed the pixel budget.
    static std::unique_ptr<PictureAnimation> FromBytes(std::vector<std::uint8_t> bytes);
    virtual ~PictureAnimation() = default;

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetFrameCount() const = 0;
    bool IsAnimated() const { return GetFrameCount() > 1; }
    // How many times the whole animation plays; 0 for ever.
    virtual int GetPlayCount() const = 0;
    // Draws the next frame, the first after the last; false when the file breaks off (what was
    // drawn stays). The first call draws the first frame.
    virtual bool Advance() = 0;
    // The frame drawn last (-1 before the first Advance), how long it shows, and the screen.
    virtual int GetFrameIndex() const = 0;
    virtual int GetDelayMs() const = 0;
    virtual const RgbImage& GetScreen() const = 0;
    // How many times the animation has come back to its first frame.
    virtual int GetRestarts() const = 0;
};
