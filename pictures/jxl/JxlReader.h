#pragma once

#include <cstdint>
#include <jxl/decode.h>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A JPEG XL file through libjxl's decoder, one thread: its header, and its first frame (the
// whole canvas of an animation's first frame) as 8-bit samples. The pixels come as the file
// stores them: the orientation of its header is left for the caller to apply after scaling,
// which costs less than turning the full picture. The bytes must outlive the reader; the decoder
// is destroyed with it.
class JxlReader {
public:
    explicit JxlReader(std::span<const std::uint8_t> bytes);
    ~JxlReader();
    JxlReader(const JxlReader&) = delete;
    JxlReader& operator=(const JxlReader&) = delete;

    struct Header {
        int width = 0; // as stored, before the orientation
        int height = 0;
        int orientation = 1;
        bool alpha = false;
    };
    // nullopt when the file is no JPEG XL libjxl reads, or is cut before its header ends.
    std::optional<Header> ReadHeader();

    struct Pixels {
        std::vector<std::uint8_t> rows; // R, G, B (and A), no padding
        bool complete = false;
    };
    // After ReadHeader: the first frame; nullopt when nothing of it can be decoded.
    std::optional<Pixels> DecodeFirstFrame(bool alpha);
    // The same at 16 bits a sample, for a picture whose light 8 bits would band (PQ, HLG).
    struct DeepPixels {
        std::vector<std::uint16_t> rows;
        bool complete = false;
    };
    std::optional<DeepPixels> DecodeFirstFrameDeep(bool alpha);

    // Instead of ReadHeader: what the decoded numbers mean, as libjxl gives them out (for a
    // lossy picture, the colour space it decodes into): the coded encoding where there is one, and
    // the ICC profile (made by libjxl from the encoding, or the file's own); nullopt when the
    // file breaks before it.
    struct Colour {
        std::optional<JxlColorEncoding> encoding;
        std::vector<std::uint8_t> icc;
    };
    std::optional<Colour> ReadColour();

    struct Box {
        std::string type; // "Exif", "xml " (a Brotli-compressed "brob" box gives its inner type)
        std::vector<std::uint8_t> data;
    };
    // Instead of ReadHeader (one reader does one or the other): the contents of the container's
    // EXIF and XMP boxes, decompressed, in file order. None for a bare codestream, which has no
    // boxes, and none after the point where the file breaks.
    std::vector<Box> ReadMetadataBoxes();

private:
    template <typename Result> std::optional<Result> DecodeFrame(bool alpha, JxlDataType type);

    std::span<const std::uint8_t> m_bytes;
    JxlDecoder* m_decoder = nullptr;
    std::optional<Header> m_header;
};
