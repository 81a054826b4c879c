/*
 * Turns a lossless WebP by decoding it, moving its pixels and putting the newly encoded image back
 * into the mux made from the original file, which carries the other chunks over. The checks run
 * from cheap to costly: header features and container first, then animation, format and size, and
 * only then the decode. The first step that fails returns its message, and ApplyToFile passes
 * either outcome to ReplaceWithResult.
 */
#include "pictures/webp/WebPTransform.h"

#include "framework/Translation.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/Orientation.h"
#include "pictures/imaging/OrientedPixels.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/webp/WebPDecoder.h"
#include "pictures/webp/WebPLosslessEncoder.h"
#include "pictures/webp/WebPMuxer.h"

namespace {

constexpr const char* kDamaged = N_("The WebP file is damaged or cut short.");

} // namespace

TransformResult WebPTransform::Transform(std::span<const std::uint8_t> webp,
                                         Transformation transformation) {
    const auto features = WebPDecoder::Features(webp);
    WebPMuxer mux(webp);
    if (!features || !mux.IsValid())
        return TransformFailure{0, Tr(kDamaged)};
    if (features->has_animation)
        return TransformFailure{
            0, Tr("The WebP file cannot be turned without changing it: it is animated.")};
    // 2: lossless. A lossy picture with a lossless alpha plane is lossy all the same.
    if (features->format != 2)
        return CannotTurnWithoutLoss(Tr("lossy WebP"));
    const int width = features->width;
    const int height = features->height;
    // Tested before the decode, which needs four bytes for each pixel.
    if (std::int64_t{width} * height > Image::GetPixelBudget())
        return TransformFailure{0, Tr("The picture is too large to turn.")};
    WebPDecoder decoder;
    const auto decoded = decoder.Decode(webp, width, height, true);
    // A partly decoded picture is refused as well, as its missing part would be written back as if
    // it were the picture.
    if (!decoded || !decoded->complete)
        return TransformFailure{0, Tr(kDamaged)};

    const auto exif = mux.Chunk("EXIF");
    const int orientation = Orientation::Compose(transformation, ExifOrientation::ReadExif(exif));
    const bool swap = Orientation::SwapsAxes(orientation);
    const auto moved =
        OrientedPixels::ApplyToSamples(decoded->pixels, width, height, 4, orientation);
    // A 400 x 300 picture whose axes swap is encoded as 300 x 400, and the canvas must take the
    // same sides.
    const int newWidth = swap ? height : width;
    const int newHeight = swap ? width : height;
    WebPLosslessEncoder encoder;
    const auto encoded = encoder.Encode(moved, newWidth, newHeight);
    if (!encoded || !mux.SetImage(*encoded, newWidth, newHeight))
        return TransformFailure{0, Tr("The turned picture could not be compressed.")};
    // The pixels now hold the old orientation too, so keeping its EXIF value would have viewers
    // turn the picture twice. A file without EXIF gains none.
    if (!exif.empty() && !mux.SetChunk("EXIF", ExifOrientation::UprightExif(exif, swap)))
        return TransformFailure{0, Tr("The turned picture could not be compressed.")};
    auto assembled = mux.Assemble();
    if (!assembled)
        return TransformFailure{0, Tr("The turned picture could not be compressed.")};
    return std::move(*assembled);
}

std::optional<TransformFailure> WebPTransform::ApplyToFile(const std::string& path,
                                                           std::span<const std::uint8_t> webp,
                                                           Transformation transformation) {
    return ReplaceWithResult(path, Transform(webp, transformation));
}
