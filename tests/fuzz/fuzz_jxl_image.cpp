// Arbitrary bytes as a JPEG XL picture: decoding, thumbnails and the list bitmap never fail.
#include "FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureFile("p.jxl", data, size);
}
