// Arbitrary bytes as a camera RAW: its embedded preview or its sensor data decoded, thumbnails,
// the list bitmap and Image Information's camera record never fail.
#include "FuzzPicture.h"
#include "pictures/metadata/PictureMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPictureFile("p.dng", data, size);
    PictureMetadata::ReadCameraRecord(FuzzScratch::Get().Write("p.nef", data, size));
    return 0;
}
