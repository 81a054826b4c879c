/*
 * Reads a JPEG XL file held in memory through one libjxl decoder, in one of three ways: the header
 * and then the pixels of the first frame, the colour description, or the Exif and XML boxes. Each
 * way subscribes to its own events and feeds the input from the start, so a reader serves only one
 * of them, and a caller wanting another makes a new reader. Once the header is read, ReadColour
 * and ReadMetadataBoxes give nothing. Without the library there is no decoder, and each way comes
 * back empty.
 */
#include "pictures/jxl/JxlReader.h"

#include "pictures/jxl/JxlFunctions.h"

#include <algorithm>
#include <string_view>

namespace {

// No metadata box comes near this; a larger one is passed over.
constexpr std::size_t kMaxBoxSize = std::size_t{16} << 20;
constexpr std::size_t kFirstBoxBuffer = std::size_t{64} << 10;

// Box types are exactly four characters, so the space that ends "xml " is part of the name.
bool IsMetadataBox(std::string_view type) {
    return type == "Exif" || type == "xml ";
}

} // namespace

JxlReader::JxlReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {
    if (JxlLibrary().IsAvailable())
        m_decoder = JxlDecoderCreate(nullptr);
}

JxlReader::~JxlReader() {
    if (m_decoder)
        JxlDecoderDestroy(m_decoder);
}

// A repeated call returns the stored header without touching the decoder, which has by then moved
// past that point.
std::optional<JxlReader::Header> JxlReader::ReadHeader() {
    if (!m_decoder || m_header)
        return m_header;
    // The full image event is subscribed here although only the header is read now: DecodeFrame
    // goes on with the same decoder, and libjxl takes no new subscription once decoding has begun.
    // Keeping the orientation leaves width, height and pixels as stored, so the caller has to
    // apply header.orientation itself.
    if (JxlDecoderSubscribeEvents(m_decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(m_decoder, JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(m_decoder, m_bytes.data(), m_bytes.size()) != JXL_DEC_SUCCESS)
        return std::nullopt;
    JxlDecoderCloseInput(m_decoder);
    JxlBasicInfo info;
    // The upper limit is the largest 32-bit int, so the casts below keep the value.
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

// Continues from where ReadHeader stopped. The element type of Result::rows has to match the
// sample type passed to libjxl, as 8-bit elements do for JXL_TYPE_UINT8.
template <typename Result>
std::optional<Result> JxlReader::DecodeFrame(bool alpha, JxlDataType type) {
    if (!m_header)
        return std::nullopt;
    // The last field, an alignment of 0, asks for rows without padding.
    const JxlPixelFormat format{alpha ? 4u : 3u, type, JXL_NATIVE_ENDIAN, 0};
    constexpr std::size_t kSampleBytes = sizeof(typename decltype(Result::rows)::value_type);
    Result pixels;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(m_decoder);
        switch (status) {
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            std::size_t size = 0;
            const std::size_t samples = static_cast<std::size_t>(m_header->width) *
                                        static_cast<std::size_t>(m_header->height) *
                                        format.num_channels;
            // The size libjxl wants must equal that of the packed samples, as it will write that
            // many bytes into rows. A 4 x 2 picture with alpha at 16 bits has 4 * 2 * 4 = 32
            // samples, so 64 bytes.
            if (JxlDecoderImageOutBufferSize(m_decoder, &format, &size) != JXL_DEC_SUCCESS ||
                size != samples * kSampleBytes)
                return std::nullopt;
            // libjxl keeps this pointer while it decodes, so rows must not be resized before the
            // loop ends.
            pixels.rows.assign(samples, 0);
            if (JxlDecoderSetImageOutBuffer(m_decoder, &format, pixels.rows.data(), size) !=
                JXL_DEC_SUCCESS)
                return std::nullopt;
            break;
        }
        // Returning at the first full image is what limits an animation to its first frame.
        case JXL_DEC_FULL_IMAGE:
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

std::optional<JxlReader::Pixels> JxlReader::DecodeFirstFrame(bool alpha) {
    return DecodeFrame<Pixels>(alpha, JXL_TYPE_UINT8);
}

std::optional<JxlReader::DeepPixels> JxlReader::DecodeFirstFrameDeep(bool alpha) {
    return DecodeFrame<DeepPixels>(alpha, JXL_TYPE_UINT16);
}

std::optional<JxlReader::Colour> JxlReader::ReadColour() {
    if (!m_decoder || m_header ||
        JxlDecoderSubscribeEvents(m_decoder, JXL_DEC_COLOR_ENCODING) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(m_decoder, m_bytes.data(), m_bytes.size()) != JXL_DEC_SUCCESS)
        return std::nullopt;
    JxlDecoderCloseInput(m_decoder);
    if (JxlDecoderProcessInput(m_decoder) != JXL_DEC_COLOR_ENCODING)
        return std::nullopt;
    Colour colour;
    JxlColorEncoding encoding;
    // Not every file has colours that can be named as an encoding; failure here only leaves that
    // field unset, and the ICC profile is still tried.
    if (JxlDecoderGetColorAsEncodedProfile(m_decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           &encoding) == JXL_DEC_SUCCESS)
        colour.encoding = encoding;
    std::size_t size = 0;
    if (JxlDecoderGetICCProfileSize(m_decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
            JXL_DEC_SUCCESS ||
        size == 0)
        return colour;
    colour.icc.resize(size);
    // A profile that failed to arrive is dropped, but the encoding found above is still returned.
    if (JxlDecoderGetColorAsICCProfile(m_decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       colour.icc.data(), size) != JXL_DEC_SUCCESS)
        colour.icc.clear();
    return colour;
}

// Returns the boxes read whole, in file order; an error midway keeps those finished before it.
std::vector<JxlReader::Box> JxlReader::ReadMetadataBoxes() {
    std::vector<Box> boxes;
    if (!m_decoder || m_header ||
        JxlDecoderSubscribeEvents(m_decoder, JXL_DEC_BOX) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(m_decoder, m_bytes.data(), m_bytes.size()) != JXL_DEC_SUCCESS)
        return boxes;
    JxlDecoderCloseInput(m_decoder);
    // Without Brotli in libjxl, compressed boxes keep their "brob" type and are passed over.
    JxlDecoderSetDecompressBoxes(m_decoder, JXL_TRUE);
    std::vector<std::uint8_t> buffer;
    bool collecting = false;
    // Closes the box being collected. The release returns how many bytes at the buffer's end were
    // not used: a box of 1000 bytes in the first 65536 leaves 64536, so the buffer is cut to 1000.
    const auto finish = [&] {
        if (!collecting)
            return;
        const std::size_t left = JxlDecoderReleaseBoxBuffer(m_decoder);
        buffer.resize(buffer.size() - left);
        boxes.back().data = std::move(buffer);
        buffer.clear();
        collecting = false;
    };
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(m_decoder);
        if (status == JXL_DEC_BOX) {
            // The start of the next box is the sign that the one before it is complete.
            finish();
            JxlBoxType type;
            if (JxlDecoderGetBoxType(m_decoder, type, JXL_TRUE) != JXL_DEC_SUCCESS)
                return boxes;
            const std::string_view name(type, sizeof type);
            // With no buffer set, libjxl skips the contents of this box.
            if (!IsMetadataBox(name))
                continue;
            boxes.push_back({std::string(name), {}});
            buffer.assign(kFirstBoxBuffer, 0);
            if (JxlDecoderSetBoxBuffer(m_decoder, buffer.data(), buffer.size()) !=
                JXL_DEC_SUCCESS) {
                boxes.pop_back();
                return boxes;
            }
            collecting = true;
        } else if (status == JXL_DEC_BOX_NEED_MORE_OUTPUT && collecting) {
            // The buffer is released before it grows, since resizing may move the memory that
            // libjxl writes to. Writing then resumes after the bytes already there.
            const std::size_t written = buffer.size() - JxlDecoderReleaseBoxBuffer(m_decoder);
            // A box too large for any metadata ends the reading: it is not what it says.
            if (buffer.size() >= kMaxBoxSize) {
                boxes.pop_back();
                return boxes;
            }
            // The size goes from 64 KiB to 256 KiB, 1 MiB, 4 MiB and 16 MiB; a box that needs more
            // than the last is given up above.
            buffer.resize(std::min(buffer.size() * 4, kMaxBoxSize));
            if (JxlDecoderSetBoxBuffer(m_decoder, buffer.data() + written,
                                       buffer.size() - written) != JXL_DEC_SUCCESS) {
                boxes.pop_back();
                return boxes;
            }
        } else if (status == JXL_DEC_SUCCESS) {
            // The last box has no successor to close it, so the end of the file does.
            finish();
            return boxes;
        } else {
            // Broken or cut short: the box being read is not whole.
            if (collecting) {
                JxlDecoderReleaseBoxBuffer(m_decoder);
                boxes.pop_back();
            }
            return boxes;
        }
    }
}
