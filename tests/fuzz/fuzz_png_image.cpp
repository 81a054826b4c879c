// Arbitrary bytes as a PNG picture: decoding, thumbnails, the list bitmap and a turn never fail.
#include "FuzzPicture.h"
#include "pictures/png/PngTransform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureFile("p.png", data, size, &PngTransform::Transform, {ImageFormat::Png});
}
