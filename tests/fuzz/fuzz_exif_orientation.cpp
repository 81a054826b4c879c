// Arbitrary bytes as a JPEG file's head: reading the orientation never fails, and a patched file
// reads back the orientation it was given.
#include "pictures/metadata/ExifOrientation.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the orientation to write; the rest is the file.
    const int orientation = 1 + data[0] % 8;
    const std::span<const std::uint8_t> jpeg(data + 1, size - 1);
    const int read = ExifOrientation::Read(jpeg);
    if (read < 1 || read > 8)
        std::abort();
    const auto patched = ExifOrientation::Write(jpeg, orientation);
    if (patched && ExifOrientation::Read(*patched) != orientation)
        std::abort();
    return 0;
}
