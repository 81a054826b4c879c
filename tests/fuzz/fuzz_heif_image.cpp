// Arbitrary bytes as a HEIF or AVIF picture: decoding, thumbnails, the list bitmap and a turn
// (the rewrite of its orientation properties) never fail.
#include "FuzzPicture.h"
#include "pictures/heif/HeifTransform.h"

namespace {

TransformResult TurnHeif(std::span<const std::uint8_t> bytes, Transformation transformation) {
    return HeifTransform::Transform(bytes, transformation, "HEIF");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureFile("p.heic", data, size, &TurnHeif, {ImageFormat::Heif, ImageFormat::Avif});
}
