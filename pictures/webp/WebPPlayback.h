#pragma once

#include "pictures/imaging/PictureAnimation.h"
#include "pictures/webp/WebPAnimation.h"

#include <cstdint>
#include <memory>
#include <vector>

// An animated WebP as it plays: each frame composed on the canvas by libwebpdemux (blending and
// disposal as the file says), shown over black where the canvas is transparent, turned to the
// EXIF orientation as the still picture is, for as long as the frame's duration, as many times
// as the file's loop count says (0 for ever).
class WebPPlayback final : public PictureAnimation {
public:
    // nullptr when the bytes are no animated WebP that can be read, or when two canvases of
    // pixels would exceed the pixel budget.
    static std::unique_ptr<WebPPlayback> FromBytes(std::vector<std::uint8_t> bytes);

    int GetWidth() const override { return m_screen.width; }
    int GetHeight() const override { return m_screen.height; }
    int GetFrameCount() const override { return m_frameCount; }
    int GetPlayCount() const override { return m_playCount; }
    bool Advance() override;
    int GetFrameIndex() const override { return m_nFrame; }
    int GetDelayMs() const override { return m_delayMs; }
    const RgbImage& GetScreen() const override { return m_screen; }
    int GetRestarts() const override { return m_nRestarts; }

    // Through FromBytes, which checks the file first.
    explicit WebPPlayback(std::vector<std::uint8_t> bytes);

private:
    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<WebPAnimation> m_decoder;
    int m_frameCount = 0;
    int m_playCount = 0;
    int m_orientation = 1;
    int m_nFrame = -1;
    int m_nRestarts = 0;
    int m_delayMs = 0;
    int m_lastTimestamp = 0;
    RgbImage m_screen;
};
