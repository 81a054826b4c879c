/*
 * Plays through an animated WebP, one composed canvas for each NextFrame, until Rewind starts it
 * over; a failed setup leaves m_decoder null, which the other methods check.
 */
#include "pictures/webp/WebPAnimation.h"

WebPAnimation::WebPAnimation(std::span<const std::uint8_t> bytes) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    m_decoder = WebPAnimDecoderNew(&data, &options);
    // Without the canvas size the frames are of no use, so the decoder is dropped and IsValid()
    // turns false.
    if (m_decoder && !WebPAnimDecoderGetInfo(m_decoder, &m_info)) {
        WebPAnimDecoderDelete(m_decoder);
        m_decoder = nullptr;
    }
}

WebPAnimation::~WebPAnimation() {
    if (m_decoder)
        WebPAnimDecoderDelete(m_decoder);
}

const std::uint8_t* WebPAnimation::NextFrame(int* endsAtMs) {
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!m_decoder || !WebPAnimDecoderGetNext(m_decoder, &frame, &timestamp))
        return nullptr;
    if (endsAtMs)
        *endsAtMs = timestamp;
    return frame;
}

void WebPAnimation::Rewind() {
    if (m_decoder)
        WebPAnimDecoderReset(m_decoder);
}
