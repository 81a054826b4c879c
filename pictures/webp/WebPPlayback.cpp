/*
 * Plays an animated WebP one frame per Advance. FromBytes checks the file, reads its orientation
 * and leaves a black screen at frame -1, so the first Advance shows frame 0. Each Advance takes
 * the next composed canvas, blends it over black, turns it and works out its delay. The loop count
 * is only reported: Advance itself starts again after the last frame without limit.
 */
#include "pictures/webp/WebPPlayback.h"

#include "pictures/imaging/AlphaBlend.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/OrientedPixels.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/webp/WebPMuxer.h"

namespace {

// Browsers show a frame that asks for 10 ms or less for 100 ms, as they do for GIF.
constexpr int kShortestDelayMs = 11;
constexpr int kDefaultDelayMs = 100;

} // namespace

std::unique_ptr<WebPPlayback> WebPPlayback::FromBytes(std::vector<std::uint8_t> bytes) {
    auto playback = std::make_unique<WebPPlayback>(std::move(bytes));
    playback->m_decoder = std::make_unique<WebPAnimation>(playback->m_bytes);
    const WebPAnimation& decoder = *playback->m_decoder;
    // Multiplied in 64 bits, since the product of two int sides can overflow an int.
    const std::int64_t canvas = std::int64_t{decoder.CanvasWidth()} * decoder.CanvasHeight();
    if (!decoder.IsValid() || decoder.FrameCount() < 1 || canvas <= 0 ||
        2 * canvas > Image::GetPixelBudget())
        return nullptr;
    playback->m_frameCount = decoder.FrameCount();
    playback->m_playCount = decoder.LoopCount();
    const WebPMuxer mux(playback->m_bytes);
    playback->m_orientation = ExifOrientation::ReadExif(mux.Chunk("EXIF"));
    const bool swap = OrientedPixels::SwapsAxes(playback->m_orientation);
    playback->m_screen.width = swap ? decoder.CanvasHeight() : decoder.CanvasWidth();
    playback->m_screen.height = swap ? decoder.CanvasWidth() : decoder.CanvasHeight();
    playback->m_screen.pixels.assign(static_cast<std::size_t>(canvas) * 3, 0);
    return playback;
}

WebPPlayback::WebPPlayback(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

bool WebPPlayback::Advance() {
    // The rewind waits for the call after the last frame. The timestamp returns to 0 with it, or
    // the first duration of the new round would come out negative.
    if (m_nFrame == m_frameCount - 1) {
        m_decoder->Rewind();
        m_nFrame = -1;
        m_lastTimestamp = 0;
        ++m_nRestarts;
    }
    int endsAt = 0;
    const std::uint8_t* canvas = m_decoder->NextFrame(&endsAt);
    if (!canvas)
        return false;
    const int width = m_decoder->CanvasWidth();
    const int height = m_decoder->CanvasHeight();
    std::vector<std::uint8_t> rgba(canvas, canvas + static_cast<std::size_t>(width) *
                                                        static_cast<std::size_t>(height) * 4);
    RgbImage frame;
    AlphaBlend::OverBlackInPlace(rgba, width, height, frame);
    m_screen = OrientedPixels::Apply(std::move(frame), m_orientation);
    ++m_nFrame;
    // The decoder gives the time a frame ends, so its duration is the difference from the previous
    // end: ends of 40, 45 and 145 give 40, 5 and 100 ms, and the 5 is shown as 100.
    const int duration = endsAt - m_lastTimestamp;
    m_delayMs = duration < kShortestDelayMs ? kDefaultDelayMs : duration;
    m_lastTimestamp = endsAt;
    return true;
}
