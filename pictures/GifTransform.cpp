#include "pictures/GifTransform.h"

#include "pictures/GifHandle.h"

#include <algorithm>

namespace {

bool IsQuarterTurn(Transformation transformation) {
    return transformation == Transformation::Rotate90 ||
           transformation == Transformation::Rotate270;
}

struct Rect {
    int left, top, width, height;
};

// Where a rectangle of the screen goes when the whole screen is transformed.
Rect MapRect(const Rect& r, int screenWidth, int screenHeight, Transformation transformation) {
    switch (transformation) {
    case Transformation::Rotate90:
        return {screenHeight - r.top - r.height, r.left, r.height, r.width};
    case Transformation::Rotate180:
        return {screenWidth - r.left - r.width, screenHeight - r.top - r.height, r.width, r.height};
    case Transformation::Rotate270:
        return {r.top, screenWidth - r.left - r.width, r.height, r.width};
    case Transformation::FlipX:
        return {screenWidth - r.left - r.width, r.top, r.width, r.height};
    case Transformation::FlipY:
        return {r.left, screenHeight - r.top - r.height, r.width, r.height};
    }
    return r;
}

// The raster of a width x height frame, transformed: the frame is a screen of its own.
std::vector<GifByteType> MapRaster(const GifByteType* raster, int width, int height,
                                   Transformation transformation) {
    const Rect turned = MapRect({0, 0, width, height}, width, height, transformation);
    std::vector<GifByteType> out(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rect to = MapRect({x, y, 1, 1}, width, height, transformation);
            out[static_cast<std::size_t>(to.top) * turned.width + to.left] =
                raster[static_cast<std::size_t>(y) * width + x];
        }
    }
    return out;
}

bool PutExtensions(GifFileType* out, int count, const ExtensionBlock* blocks) {
    for (int i = 0; i < count; ++i) {
        const ExtensionBlock& block = blocks[i];
        // giflib marks continuation blocks with the label 0, which a file may also give its own
        // extension: the first block always opens one, or the copy would not read again.
        if ((i == 0 || block.Function != CONTINUE_EXT_FUNC_CODE) &&
            EGifPutExtensionLeader(out, block.Function) != GIF_OK)
            return false;
        if (EGifPutExtensionBlock(out, block.ByteCount, block.Bytes) != GIF_OK)
            return false;
        const bool last = i + 1 == count || blocks[i + 1].Function != CONTINUE_EXT_FUNC_CODE;
        if (last && EGifPutExtensionTrailer(out) != GIF_OK)
            return false;
    }
    return true;
}

bool PutFrame(GifFileType* out, const SavedImage& frame, int screenWidth, int screenHeight,
              Transformation transformation) {
    const GifImageDesc& desc = frame.ImageDesc;
    const Rect placed = MapRect({desc.Left, desc.Top, desc.Width, desc.Height}, screenWidth,
                                screenHeight, transformation);
    // giflib forgets, without freeing it, the copy it made of the previous frame's own palette
    // when a frame has none: free it first, or every such frame leaks it.
    if (!desc.ColorMap && out->Image.ColorMap) {
        GifFreeMapObject(out->Image.ColorMap);
        out->Image.ColorMap = nullptr;
    }
    if (!PutExtensions(out, frame.ExtensionBlockCount, frame.ExtensionBlocks) ||
        EGifPutImageDesc(out, placed.left, placed.top, placed.width, placed.height, desc.Interlace,
                         desc.ColorMap) != GIF_OK)
        return false;
    auto raster = MapRaster(frame.RasterBits, desc.Width, desc.Height, transformation);
    // The rows go out in the order the frame's interlace flag says they are stored.
    for (const int y : GifStoredRowOrder(placed.height, desc.Interlace)) {
        if (EGifPutLine(out, raster.data() + static_cast<std::size_t>(y) * placed.width,
                        placed.width) != GIF_OK)
            return false;
    }
    return true;
}

bool HasExtensions(const GifFileType* gif) {
    if (gif->ExtensionBlockCount > 0)
        return true;
    for (int i = 0; i < gif->ImageCount; ++i)
        if (gif->SavedImages[i].ExtensionBlockCount > 0)
            return true;
    return false;
}

TransformFailure GifFailure(int code) {
    const char* text = GifErrorString(code);
    return {0, text ? text : "The GIF file cannot be read."};
}

} // namespace

TransformResult GifTransform::Transform(std::span<const std::uint8_t> gif,
                                        Transformation transformation) {
    const GifReader reader(gif);
    if (!reader.IsValid())
        return GifFailure(D_GIF_ERR_NOT_GIF_FILE);
    GifFileType* in = reader.Get();
    if (DGifSlurp(in) != GIF_OK)
        return GifFailure(in->Error);

    // Frames reaching past the logical screen widen it, so that none is pushed off the screen.
    int screenWidth = in->SWidth;
    int screenHeight = in->SHeight;
    for (int i = 0; i < in->ImageCount; ++i) {
        const GifImageDesc& desc = in->SavedImages[i].ImageDesc;
        screenWidth = std::max(screenWidth, desc.Left + desc.Width);
        screenHeight = std::max(screenHeight, desc.Top + desc.Height);
    }

    std::vector<std::uint8_t> bytes;
    GifWriter writer(bytes);
    if (!writer.IsValid())
        return GifFailure(E_GIF_ERR_NOT_WRITEABLE);
    GifFileType* out = writer.Get();
    const bool quarter = IsQuarterTurn(transformation);
    // Written record by record rather than through EGifSpew, which would need the frames in
    // giflib's own allocations and frees only some of them.
    EGifSetGifVersion(out, HasExtensions(in));
    out->AspectByte = in->AspectByte;
    if (EGifPutScreenDesc(out, quarter ? screenHeight : screenWidth,
                          quarter ? screenWidth : screenHeight, in->SColorResolution,
                          in->SBackGroundColor, in->SColorMap) != GIF_OK)
        return GifFailure(out->Error);
    for (int i = 0; i < in->ImageCount; ++i)
        if (!PutFrame(out, in->SavedImages[i], screenWidth, screenHeight, transformation))
            return GifFailure(out->Error);
    if (!PutExtensions(out, in->ExtensionBlockCount, in->ExtensionBlocks))
        return GifFailure(out->Error);
    int error = 0;
    if (EGifCloseFile(writer.Release(), &error) != GIF_OK)
        return GifFailure(error);
    return bytes;
}

std::optional<TransformFailure> GifTransform::ApplyToFile(const std::string& path,
                                                          std::span<const std::uint8_t> gif,
                                                          Transformation transformation) {
    return ReplaceWithResult(path, Transform(gif, transformation));
}
