// Arbitrary bytes as a GIF file to turn or mirror: the transform never fails badly, what it makes
// is a GIF that reads whole on the turned screen, and the opposite transform brings back every
// frame as a decoder that clips frames to the logical screen shows it: the frame's part on the
// screen, its raster and its place, and a frame wholly off the screen as one pixel off it. A file
// that reads whole is refused only when a frame holds colour numbers its table cannot hold.
#include "pictures/gif/GifHandle.h"
#include "pictures/gif/GifTransform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr auto& kTransformations = kAllTransformations;

struct Area {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
};

Area Visible(const GifImageDesc& desc, const GifFileType& gif) {
    const int right = std::min(desc.Left + desc.Width, gif.SWidth);
    const int bottom = std::min(desc.Top + desc.Height, gif.SHeight);
    return {desc.Left, desc.Top, right - desc.Left, bottom - desc.Top};
}

const GifByteType* VisibleRow(const SavedImage& frame, const Area& visible, int y) {
    const GifImageDesc& desc = frame.ImageDesc;
    return frame.RasterBits + static_cast<std::size_t>(visible.top - desc.Top + y) * desc.Width +
           (visible.left - desc.Left);
}

// The encoder writes each colour number in as many bits as the frame's table needs (at least
// two); a frame without any table may hold any number.
bool FitsItsTable(const GifFileType& gif, const SavedImage& frame) {
    const ColorMapObject* table =
        frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif.SColorMap;
    if (!table)
        return true;
    const int limit = 1 << std::max(2, table->BitsPerPixel);
    const Area visible = Visible(frame.ImageDesc, gif);
    for (int y = 0; !visible.IsEmpty() && y < visible.height; ++y) {
        const GifByteType* row = VisibleRow(frame, visible, y);
        if (std::any_of(row, row + visible.width,
                        [&](GifByteType index) { return index >= limit; }))
            return false;
    }
    return true;
}

bool CanTurnExactly(const GifFileType& gif) {
    for (int i = 0; i < gif.ImageCount; ++i)
        if (!FitsItsTable(gif, gif.SavedImages[i]))
            return false;
    return true;
}

bool SameVisibleFrames(const GifFileType& original, const GifFileType& back) {
    if (original.ImageCount != back.ImageCount || original.SWidth != back.SWidth ||
        original.SHeight != back.SHeight)
        return false;
    for (int i = 0; i < original.ImageCount; ++i) {
        const SavedImage& a = original.SavedImages[i];
        const GifImageDesc& db = back.SavedImages[i].ImageDesc;
        const Area visible = Visible(a.ImageDesc, original);
        if (visible.IsEmpty()) {
            if (db.Width != 1 || db.Height != 1 ||
                (db.Left < original.SWidth && db.Top < original.SHeight))
                return false;
            continue;
        }
        if (db.Left != visible.left || db.Top != visible.top || db.Width != visible.width ||
            db.Height != visible.height)
            return false;
        for (int y = 0; y < visible.height; ++y) {
            const GifByteType* restored =
                back.SavedImages[i].RasterBits + static_cast<std::size_t>(y) * visible.width;
            if (std::memcmp(VisibleRow(a, visible, y), restored, visible.width) != 0)
                return false;
        }
    }
    return true;
}

// The GIF read whole, or an invalid reader when any part of it is broken.
GifReader Slurped(std::span<const std::uint8_t> bytes) {
    GifReader reader(bytes);
    if (reader.IsValid() && DGifSlurp(reader.Get()) != GIF_OK)
        return GifReader({});
    return reader;
}

// giflib's whole-file reader (DGifSlurp) reads on past an extension without data blocks, taking
// the next record for its data, so it reads such a file otherwise than the format (and the turn)
// does, and cannot judge the turn of it.
bool SlurpMisreads(std::span<const std::uint8_t> bytes) {
    GifReader reader(bytes);
    GifFileType* gif = reader.Get();
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    while (reader.IsValid() && DGifGetRecordType(gif, &type) == GIF_OK &&
           type != TERMINATE_RECORD_TYPE) {
        GifByteType* block = nullptr;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            int codeSize = 0;
            if (DGifGetImageDesc(gif) != GIF_OK || DGifGetCode(gif, &codeSize, &block) != GIF_OK)
                return false;
            while (block)
                if (DGifGetCodeNext(gif, &block) != GIF_OK)
                    return false;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return false;
            if (!block)
                return true;
            while (block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return false;
        }
    }
    return false;
}

bool IsQuarterTurn(Transformation transformation) {
    return transformation == Transformation::Rotate90 ||
           transformation == Transformation::Rotate270;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const Transformation transformation = kTransformations[data[0] % 5];
    const std::span<const std::uint8_t> gif(data + 1, size - 1);
    const TransformResult result = GifTransform::Transform(gif, transformation);
    const GifReader original = SlurpMisreads(gif) ? GifReader({}) : Slurped(gif);
    const bool exact = original.IsValid() && CanTurnExactly(*original.Get());
    const auto* turned = std::get_if<std::vector<std::uint8_t>>(&result);
    if (!turned) {
        if (exact)
            std::abort();
        return 0;
    }
    const GifReader turnedGif = Slurped(*turned);
    if (!turnedGif.IsValid())
        std::abort();
    if (!original.IsValid())
        return 0;
    if (!exact)
        std::abort();
    const GifFileType& before = *original.Get();
    const bool quarter = IsQuarterTurn(transformation);
    if (turnedGif.Get()->SWidth != (quarter ? before.SHeight : before.SWidth) ||
        turnedGif.Get()->SHeight != (quarter ? before.SWidth : before.SHeight))
        std::abort();
    const TransformResult back = GifTransform::Transform(*turned, Inverse(transformation));
    const auto* backBytes = std::get_if<std::vector<std::uint8_t>>(&back);
    if (!backBytes)
        std::abort();
    const GifReader restored = Slurped(*backBytes);
    if (!restored.IsValid() || !SameVisibleFrames(before, *restored.Get()))
        std::abort();
    return 0;
}
