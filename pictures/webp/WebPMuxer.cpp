/*
 * Keeps one libwebpmux handle from constructor to destructor. Each member function tests it first,
 * so bytes that cannot be parsed give an empty span, false or nullopt. The setters change only the
 * handle; Assemble turns its state into new file bytes.
 */
#include "pictures/webp/WebPMuxer.h"

WebPMuxer::WebPMuxer(std::span<const std::uint8_t> bytes) {
    const WebPData data{bytes.data(), bytes.size()};
    // The 0 makes the mux refer to the caller's bytes instead of copying them.
    m_mux = WebPMuxCreate(&data, 0);
}

WebPMuxer::~WebPMuxer() {
    if (m_mux)
        WebPMuxDelete(m_mux);
}

std::span<const std::uint8_t> WebPMuxer::Chunk(const char fourcc[4]) const {
    WebPData data{};
    if (!m_mux || WebPMuxGetChunk(m_mux, fourcc, &data) != WEBP_MUX_OK || !data.bytes)
        return {};
    return {data.bytes, data.size};
}

bool WebPMuxer::SetChunk(const char fourcc[4], std::span<const std::uint8_t> data) {
    const WebPData chunk{data.data(), data.size()};
    return m_mux && WebPMuxSetChunk(m_mux, fourcc, &chunk, 1) == WEBP_MUX_OK;
}

bool WebPMuxer::SetImage(std::span<const std::uint8_t> webp, int width, int height) {
    const WebPData image{webp.data(), webp.size()};
    return m_mux && WebPMuxSetImage(m_mux, &image, 1) == WEBP_MUX_OK &&
           WebPMuxSetCanvasSize(m_mux, width, height) == WEBP_MUX_OK;
}

std::optional<std::vector<std::uint8_t>> WebPMuxer::Assemble() {
    WebPData assembled;
    WebPDataInit(&assembled);
    if (!m_mux || WebPMuxAssemble(m_mux, &assembled) != WEBP_MUX_OK)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(assembled.bytes, assembled.bytes + assembled.size);
    // libwebpmux allocated this buffer; the vector holds its own copy by now.
    WebPDataClear(&assembled);
    return bytes;
}
