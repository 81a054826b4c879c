#pragma once

#include "pictures/imaging/DecodedImage.h"

#include <cstdint>
#include <vector>

// A HEIF (HEIC) or AVIF file through libheif: its primary picture with the file's own rotation,
// mirror and crop applied by the library (the EXIF orientation inside such a file only describes
// them and is not applied again), transparency kept as for GIF. A PQ or HLG picture of more than
// 8 bits is decoded at its depth and tone-mapped to sRGB from there. libheif has no reduced
// decode: the one decode is at full size.
class HeifReader;

class HeifImage final : public DecodedImage {
public:
    explicit HeifImage(std::vector<std::uint8_t> bytes);

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    // The decode of a deep PQ or HLG picture, brought to sRGB; nullopt for any other.
    std::optional<Decode> DecodeHighDynamicRange(const HeifReader& reader, Decode& decode);

    std::vector<std::uint8_t> m_bytes;
    int m_width = 0;
    int m_height = 0;
    bool m_alpha = false;
};
