// Arbitrary bytes as a still that may carry a video: finding it never fails, and a video found
// lies within the file and starts with an MP4's file-type box.
#include "pictures/video/MotionPhoto.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const MotionPhoto::Found found = MotionPhoto::Find(file);
    if (found.kind != MotionPhoto::Kind::Video) {
        if (found.offset != 0 || found.length != 0)
            std::abort();
        return 0;
    }
    if (found.length < 8 || found.offset > size || found.length > size - found.offset ||
        std::memcmp(data + found.offset + 4, "ftyp", 4) != 0)
        std::abort();
    return 0;
}
