#pragma once

#include "pictures/imaging/DecodedImage.h"

#include <cstdint>
#include <optional>
#include <vector>

// A JPEG file through TurboJPEG: measured from its header, decoded at the smallest DCT scale
// (1/8, 1/4, 1/2 or 1) that covers what is asked. Grey files come out as RGB, CMYK and YCCK
// files are converted to sRGB through their CMYK profile (ColourConversion). A file whose sampling
// TurboJPEG cannot name (2x1 luma with 1x2 chroma, subsampled luma) goes through libjpeg's own
// interface instead, which takes any.
class JpegImage final : public DecodedImage {
public:
    // Shown by the file's EXIF orientation, or by the one given (a RAW's preview is turned by
    // the RAW's).
    explicit JpegImage(std::vector<std::uint8_t> bytes,
                       std::optional<int> orientation = std::nullopt);

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    std::vector<std::uint8_t> m_bytes;
    int m_storedWidth = 0;
    int m_storedHeight = 0;
    int m_colorspace = 0;
    bool m_progressive = false;
    // What a progressive file's coefficients take of the pixel budget, whatever the scale.
    std::int64_t m_coefficientPixels = 0;
    bool m_adobe = false;
    bool m_libjpeg = false;
};
