#pragma once

#include <cstdint>
#include <libheif/heif.h>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The primary picture of a HEIF or AVIF file through libheif and its built-in decoders (HEVC
// through libde265, AV1 through dav1d or libaom). libheif applies the file's clean aperture,
// rotation and mirror (clap, irot, imir) as it decodes, so sizes and pixels are as shown. The
// bytes must outlive the reader; the context and the picture's handle are released with it. (The
// size libheif 1.15 reports for a picture is the one before its rotation: HeifBoxes measures.)
class HeifReader {
public:
    explicit HeifReader(std::span<const std::uint8_t> bytes);
    ~HeifReader();
    HeifReader(const HeifReader&) = delete;
    HeifReader& operator=(const HeifReader&) = delete;

    bool IsValid() const { return m_handle != nullptr; }
    bool HasAlpha() const;

    // The primary picture's colour description (its colr box): an ICC profile (prof or rICC),
    // or coded primaries and transfer (nclx) as H.273 numbers them; none when it has neither.
    std::vector<std::uint8_t> IccProfile() const;
    struct CodedColour {
        int primaries = 0;
        int transfer = 0;
    };
    std::optional<CodedColour> Coded() const;

    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rows; // 8-bit R, G, B (and A), no padding
    };
    // The picture as shown, deeper samples rounded to 8 bits; nullopt when it cannot be decoded.
    std::optional<Pixels> Decode(bool alpha) const;

    // A picture of more than 8 bits a sample as the file holds them (for a PQ or HLG picture,
    // whose highlights 8 bits would band): R, G, B (and A) of `bits` bits each in 16; nullopt
    // for an 8-bit picture or one that cannot be decoded.
    struct DeepPixels {
        int width = 0;
        int height = 0;
        int bits = 0;
        std::vector<std::uint16_t> samples;
    };
    std::optional<DeepPixels> DecodeDeep(bool alpha) const;

    // The data of each metadata item of the picture of this type ("Exif", "mime") and, when
    // given, content type ("application/rdf+xml"), as stored.
    std::vector<std::vector<std::uint8_t>> Metadata(const char* type,
                                                    const char* contentType = nullptr) const;

private:
    using HeifImagePtr = std::unique_ptr<heif_image, decltype(&heif_image_release)>;
    // The primary picture as interleaved RGB samples of the chroma's kind; empty on failure.
    HeifImagePtr DecodeInterleaved(heif_chroma chroma, bool toEightBits) const;

    heif_context* m_context = nullptr;
    heif_image_handle* m_handle = nullptr;
};
