// Arbitrary bytes as a GIF file to turn or mirror: the transform never fails badly, what it makes
// is a GIF that reads whole, and the opposite transform brings back every frame's raster and
// place.
#include "pictures/GifHandle.h"
#include "pictures/GifTransform.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr auto& kTransformations = kAllTransformations;

bool SameFrames(const GifFileType& left, const GifFileType& right) {
    if (left.ImageCount != right.ImageCount || left.SWidth != right.SWidth ||
        left.SHeight != right.SHeight)
        return false;
    for (int i = 0; i < left.ImageCount; ++i) {
        const SavedImage& a = left.SavedImages[i];
        const SavedImage& b = right.SavedImages[i];
        const GifImageDesc& da = a.ImageDesc;
        const GifImageDesc& db = b.ImageDesc;
        if (da.Left != db.Left || da.Top != db.Top || da.Width != db.Width ||
            da.Height != db.Height)
            return false;
        const auto size = static_cast<std::size_t>(da.Width) * static_cast<std::size_t>(da.Height);
        if (size != 0 && std::memcmp(a.RasterBits, b.RasterBits, size) != 0)
            return false;
    }
    return true;
}

// The round trip is promised for frames inside the logical screen (others have no place in the
// turned screen) whose indices all name a colour of their palette (others have no colour to
// keep, and the encoder cuts them to the palette's bit depth).
bool IsWellFormed(const GifFileType& gif) {
    for (int i = 0; i < gif.ImageCount; ++i) {
        const SavedImage& frame = gif.SavedImages[i];
        const GifImageDesc& desc = frame.ImageDesc;
        if (desc.Left < 0 || desc.Top < 0 || desc.Left + desc.Width > gif.SWidth ||
            desc.Top + desc.Height > gif.SHeight)
            return false;
        const ColorMapObject* palette = desc.ColorMap ? desc.ColorMap : gif.SColorMap;
        if (!palette)
            return false;
        const auto size =
            static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height);
        for (std::size_t p = 0; p < size; ++p)
            if (frame.RasterBits[p] >= palette->ColorCount)
                return false;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const Transformation transformation = kTransformations[data[0] % 5];
    const std::span<const std::uint8_t> gif(data + 1, size - 1);
    const TransformResult result = GifTransform::Transform(gif, transformation);
    const auto* turned = std::get_if<std::vector<std::uint8_t>>(&result);
    if (!turned)
        return 0;
    const GifReader turnedGif = Slurped(*turned);
    if (!turnedGif.IsValid())
        std::abort();

    const GifReader original = Slurped(gif);
    if (!original.IsValid() || !IsWellFormed(*original.Get()))
        return 0;
    const TransformResult back = GifTransform::Transform(*turned, Inverse(transformation));
    const auto* backBytes = std::get_if<std::vector<std::uint8_t>>(&back);
    if (!backBytes)
        std::abort();
    const GifReader restored = Slurped(*backBytes);
    if (!restored.IsValid() || !SameFrames(*original.Get(), *restored.Get()))
        std::abort();
    return 0;
}
