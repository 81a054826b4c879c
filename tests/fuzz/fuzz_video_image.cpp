// Arbitrary bytes as a video: its size, turn and length are read, a representative frame is
// decoded as the viewer asks and the thumbnails are made, all within the time bound per file,
// and never fail.
#include "FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzPictureFile("p.mp4", data, size);
}
