#include "pictures/gif/GifImage.h"

#include "pictures/gif/GifHandle.h"

#include <algorithm>

namespace {

struct FirstFrame {
    int transparentIndex = -1;
    bool found = false;
};

// Reads records up to the first image descriptor, keeping the transparency of its graphic
// control extension. A GIF may hold any number of extensions before it, so each is skipped
// block by block.
FirstFrame SeekFirstFrame(GifFileType* gif) {
    FirstFrame frame;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(gif, &type) == GIF_OK) {
        if (type == IMAGE_DESC_RECORD_TYPE) {
            frame.found = DGifGetImageDesc(gif) == GIF_OK;
            return frame;
        }
        if (type == TERMINATE_RECORD_TYPE)
            return frame;
        if (type != EXTENSION_RECORD_TYPE)
            continue;
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK)
            return frame;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            frame.transparentIndex = (block[1] & 1) ? block[4] : -1;
        while (block) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                return frame;
        }
    }
    return frame;
}

} // namespace

GifImage::GifImage(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {
    const GifReader reader(m_bytes);
    if (!reader.IsValid())
        return;
    m_screenWidth = reader.Get()->SWidth;
    m_screenHeight = reader.Get()->SHeight;
    SetGeometry(m_screenWidth, m_screenHeight, 1);
}

std::optional<DecodedImage::Decode> GifImage::DecodeCovering(int, int) {
    const std::int64_t pixels = std::int64_t{m_screenWidth} * m_screenHeight;
    if (pixels > GetPixelBudget())
        return std::nullopt;
    Decode decode;
    if (!ReservePixels(decode, pixels)) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    CountDecode();
    const GifReader reader(m_bytes);
    if (!reader.IsValid())
        return std::nullopt;
    GifFileType* gif = reader.Get();
    const FirstFrame frame = SeekFirstFrame(gif);
    if (!frame.found)
        return std::nullopt;
    const GifImageDesc& desc = gif->Image;
    // A file may have no colour table at all; decoders then use a default palette. ImageMagick's
    // is all black, so such a file shows black, as colour numbers past a table do.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    const int colourCount = map && map->Colors ? map->ColorCount : 0;
    if (desc.Width <= 0 || desc.Height <= 0)
        return std::nullopt;

    decode.largest = true;
    decode.pixels.width = m_screenWidth;
    decode.pixels.height = m_screenHeight;
    decode.pixels.pixels.assign(static_cast<std::size_t>(pixels) * 3, 0);
    // Clear where the frame is transparent or does not reach, as browsers show it; a frame
    // covering the screen without a transparent colour needs no alpha.
    const bool covers = desc.Left <= 0 && desc.Top <= 0 &&
                        desc.Left + desc.Width >= m_screenWidth &&
                        desc.Top + desc.Height >= m_screenHeight;
    if (frame.transparentIndex >= 0 || !covers)
        decode.pixels.alpha.assign(static_cast<std::size_t>(pixels), 0);
    std::uint8_t* alpha = decode.pixels.alpha.empty() ? nullptr : decode.pixels.alpha.data();

    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    // What lies outside the screen is read, so the rows stay in step, but not drawn.
    const int firstColumn = std::max(0, -desc.Left);
    const int lastColumn = std::min(desc.Width, m_screenWidth - desc.Left);
    int rowsRead = 0;
    for (const int row : GifStoredRowOrder(desc.Height, desc.Interlace)) {
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) {
            // A cut-off file keeps the rows it has; one without any is no picture.
            if (rowsRead == 0)
                return std::nullopt;
            decode.cutShort = true;
            return decode;
        }
        ++rowsRead;
        const int y = desc.Top + row;
        if (y < 0 || y >= m_screenHeight)
            continue;
        std::uint8_t* rowOut =
            decode.pixels.pixels.data() + static_cast<std::size_t>(y) * m_screenWidth * 3;
        for (int x = firstColumn; x < lastColumn; ++x) {
            const int index = line[x];
            if (index == frame.transparentIndex)
                continue;
            const std::size_t at = static_cast<std::size_t>(y) * m_screenWidth + desc.Left + x;
            if (alpha)
                alpha[at] = 255;
            if (index >= colourCount)
                continue;
            const GifColorType& colour = map->Colors[index];
            std::uint8_t* out = rowOut + static_cast<std::size_t>(desc.Left + x) * 3;
            out[0] = colour.Red;
            out[1] = colour.Green;
            out[2] = colour.Blue;
        }
    }
    return decode;
}
