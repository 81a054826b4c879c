#pragma once

#include <cstdint>
#include <span>
#include <webp/demux.h>

// An animated WebP picture through libwebpdemux's animation decoder, which composes each frame on
// the canvas (RGBA, transparent where no frame has painted yet). The bytes must outlive it.
class WebPAnimation {
public:
    explicit WebPAnimation(std::span<const std::uint8_t> bytes);
    ~WebPAnimation();
    WebPAnimation(const WebPAnimation&) = delete;
    WebPAnimation& operator=(const WebPAnimation&) = delete;

    bool IsValid() const { return m_decoder != nullptr; }
    int CanvasWidth() const { return static_cast<int>(m_info.canvas_width); }
    int CanvasHeight() const { return static_cast<int>(m_info.canvas_height); }
    int FrameCount() const { return static_cast<int>(m_info.frame_count); }
    // How many times the animation plays; 0 for ever.
    int LoopCount() const { return static_cast<int>(m_info.loop_count); }
    // The whole canvas after the next frame, CanvasWidth() x CanvasHeight() pixels of R, G, B, A,
    // valid until the next call, and the time in milliseconds from the start of the animation at
    // which that frame ends; nullptr when there is none or it cannot be decoded.
    const std::uint8_t* NextFrame(int* endsAtMs = nullptr);
    // The next frame is the first again.
    void Rewind();

private:
    WebPAnimDecoder* m_decoder = nullptr;
    WebPAnimInfo m_info{};
};
