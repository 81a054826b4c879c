#pragma once

#include "pictures/gif/GifHandle.h"
#include "pictures/imaging/PictureAnimation.h"
#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <memory>
#include <vector>

// A GIF as it plays: each frame drawn on the logical screen over what the frames before it left
// there, as their disposal methods say (kept, cleared to the background, or put back as it was
// before them), where the file's transparent colour shows what is below and the background is
// clear (black, alpha 0, as in a still GIF). Frames are decoded one at a time through giflib, so a
// long animation costs no more memory than two screens of pixels.
class GifAnimation final : public PictureAnimation {
public:
    // nullptr when the bytes are not a GIF with at least one frame, or when the two screens of
    // pixels would exceed the process's pixel budget.
    static std::unique_ptr<GifAnimation> FromBytes(std::vector<std::uint8_t> bytes);

    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    int GetFrameCount() const override { return static_cast<int>(m_frames.size()); }
    // How many times the whole animation plays; 0 for ever. A file without a loop count plays
    // once; one that asks for n repetitions plays n + 1 times, as browsers play it.
    int GetPlayCount() const override { return m_playCount; }

    // Draws the next frame, the first after the last; false when the file breaks off (what was
    // drawn stays). The first call draws the first frame.
    bool Advance() override;
    // The frame drawn last (-1 before the first Advance), its delay, and the screen as it shows.
    int GetFrameIndex() const override { return m_nFrame; }
    int GetDelayMs() const override;
    const RgbImage& GetScreen() const override { return m_screen; }
    // How many times the animation has come back to its first frame.
    int GetRestarts() const override { return m_nRestarts; }

    // What the file says of each frame.
    struct Frame {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int delayCentiseconds = 0;
        int disposal = 0;
        int transparentIndex = -1;
    };
    const std::vector<Frame>& GetFrames() const { return m_frames; }

    // Through FromBytes, which checks the file first.
    explicit GifAnimation(std::vector<std::uint8_t> bytes);

private:
    // Reads the file's records once, without decoding pixels.
    bool Survey();
    // Reads on to the next image descriptor; false at the end of the file or on an error.
    bool SeekImage();
    bool DrawImage(const Frame& frame);
    void Fill(const Frame& frame, std::uint8_t value);

    std::vector<std::uint8_t> m_bytes;
    std::unique_ptr<GifReader> m_reader;
    int m_width = 0;
    int m_height = 0;
    int m_playCount = 1;
    std::vector<Frame> m_frames;
    int m_nFrame = -1;
    int m_nRestarts = 0;
    RgbImage m_screen;
    // The screen before a frame that is to be put back (disposal 3), while it shows.
    RgbImage m_beforeFrame;
};
