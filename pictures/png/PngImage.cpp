#include "pictures/png/PngImage.h"

#include "pictures/imaging/AlphaBlend.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/png/PngChunks.h"
#include "pictures/png/PngReader.h"

PngImage::PngImage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    PngReader reader(m_bytes);
    if (!reader.ReadInfo())
        return;
    m_storedWidth = static_cast<int>(png_get_image_width(reader.Png(), reader.Info()));
    m_storedHeight = static_cast<int>(png_get_image_height(reader.Png(), reader.Info()));
    if (m_storedWidth <= 0 || m_storedHeight <= 0)
        return;
    SetGeometry(m_storedWidth, m_storedHeight,
                ExifOrientation::ReadExif(PngChunks::FindData(m_bytes, "eXIf")));
}

std::optional<DecodedImage::Decode> PngImage::DecodeCovering(int, int) {
    const std::int64_t pixels = std::int64_t{m_storedWidth} * m_storedHeight;
    if (pixels > GetPixelBudget())
        return std::nullopt;
    Decode decode;
    if (!ReservePixels(decode, pixels)) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    CountDecode();
    PngReader reader(m_bytes);
    if (!reader.ReadInfo())
        return std::nullopt;
    png_structp png = reader.Png();
    png_infop info = reader.Info();
    // A picture without transparency is read straight as RGB: adding an alpha channel only to
    // blend it away again took a fifth of the time of a camera-sized PNG.
    const bool opaque = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) == 0 &&
                        png_get_valid(png, info, PNG_INFO_tRNS) == 0;
    // Everything becomes 8-bit RGB, or RGBA where there is transparency: palettes and grey
    // expanded, transparency made alpha, 16-bit samples rounded.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if (!opaque)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    const std::size_t channels = opaque ? 3 : 4;
    const std::size_t rowBytes = static_cast<std::size_t>(m_storedWidth) * channels;
    if (!reader.UpdateInfo() || png_get_channels(png, info) != channels ||
        png_get_rowbytes(png, info) != rowBytes)
        return std::nullopt;

    std::vector<std::uint8_t> samples(rowBytes * static_cast<std::size_t>(m_storedHeight), 0);
    std::vector<png_bytep> rows(static_cast<std::size_t>(m_storedHeight));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = samples.data() + y * rowBytes;
    const std::size_t read = reader.ReadRows(rows.data(), m_storedHeight, passes);
    // A cut-off file keeps the rows it has; one without any is no picture.
    if (read == 0)
        return std::nullopt;
    decode.largest = true;
    decode.cutShort = read < static_cast<std::size_t>(m_storedHeight) * passes;
    if (opaque)
        decode.pixels = {m_storedWidth, m_storedHeight, std::move(samples)};
    else
        AlphaBlend::OverBlackInPlace(samples, m_storedWidth, m_storedHeight, decode.pixels);
    return decode;
}
