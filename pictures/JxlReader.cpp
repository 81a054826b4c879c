/*
 * Decodes the first frame of a JPEG XL file with one libjxl decoder, which the object owns from
 * construction to destruction. ReadHeader must succeed before DecodeFirstFrame, because it
 * subscribes to the events, hands over the input and stores the size that the pixel buffer is
 * checked against; the decode then resumes the same decoder where the header left it.
 */
#include "pictures/JxlReader.h"

JxlReader::JxlReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {
    m_decoder = JxlDecoderCreate(nullptr);
}

JxlReader::~JxlReader() {
    if (m_decoder)
        JxlDecoderDestroy(m_decoder);
}

std::optional<JxlReader::Header> JxlReader::ReadHeader() {
    // A call after a successful one returns the stored header without moving the decoder on.
    if (!m_decoder || m_header)
        return m_header;
    // Keeping the orientation leaves the pixels as stored, so the caller has to apply the header's
    // orientation itself.
    if (JxlDecoderSubscribeEvents(m_decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(m_decoder, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(m_decoder, m_bytes.data(), m_bytes.size()) != JXL_DEC_SUCCESS)
        return std::nullopt;
    JxlDecoderCloseInput(m_decoder);
    JxlBasicInfo info;
    // The upper bound keeps the casts to int below from overflowing.
    if (JxlDecoderProcessInput(m_decoder) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(m_decoder, &info) != JXL_DEC_SUCCESS || info.xsize == 0 ||
        info.ysize == 0 || info.xsize > 0x7FFFFFFF || info.ysize > 0x7FFFFFFF)
        return std::nullopt;
    Header header;
    header.width = static_cast<int>(info.xsize);
    header.height = static_cast<int>(info.ysize);
    header.orientation = static_cast<int>(info.orientation);
    if (header.orientation < 1 || header.orientation > 8)
        header.orientation = 1;
    header.alpha = info.alpha_bits > 0;
    m_header = header;
    return m_header;
}

std::optional<JxlReader::Pixels> JxlReader::DecodeFirstFrame(bool alpha) {
    if (!m_header)
        return std::nullopt;
    const JxlPixelFormat format{alpha ? 4u : 3u, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    Pixels pixels;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(m_decoder);
        switch (status) {
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            std::size_t size = 0;
            // Rows are packed without padding: 100 by 50 pixels with alpha must come to 20,000
            // bytes.
            if (JxlDecoderImageOutBufferSize(m_decoder, &format, &size) != JXL_DEC_SUCCESS ||
                size != static_cast<std::size_t>(m_header->width) *
                            static_cast<std::size_t>(m_header->height) * format.num_channels)
                return std::nullopt;
            pixels.rows.assign(size, 0);
            if (JxlDecoderSetImageOutBuffer(m_decoder, &format, pixels.rows.data(), size) !=
                JXL_DEC_SUCCESS)
                return std::nullopt;
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // Set on this path only; the flushed partial picture below goes out without it.
            pixels.complete = true;
            return pixels;
        case JXL_DEC_NEED_MORE_INPUT:
            // Cut short: what a progressive file has given so far, if anything.
            if (pixels.rows.empty() || JxlDecoderFlushImage(m_decoder) != JXL_DEC_SUCCESS)
                return std::nullopt;
            return pixels;
        default:
            return std::nullopt;
        }
    }
}
