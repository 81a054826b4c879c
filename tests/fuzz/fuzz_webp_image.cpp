// Arbitrary bytes as a WebP picture: decoding, thumbnails, the list bitmap and a turn never fail.
#include "FuzzPicture.h"
#include "pictures/webp/WebPTransform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureFile("p.webp", data, size, &WebPTransform::Transform, {ImageFormat::WebP});
}
