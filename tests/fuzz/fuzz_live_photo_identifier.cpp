// Arbitrary bytes as a still's EXIF block: the Live Photo identifier found in Apple's maker note
// is never empty and holds no NUL, and reading never fails.
#include "pictures/metadata/LivePhotoIdentifier.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto identifier = LivePhotoIdentifier::OfExif(std::span<const std::uint8_t>(data, size));
    if (identifier &&
        (identifier->empty() || std::ranges::find(*identifier, '\0') != identifier->end()))
        std::abort();
    return 0;
}
