#include "support/DecodeCheck.h"

#include <memory>
#include <turbojpeg.h>

namespace decodecheck {

std::optional<RgbImage> DecodeJpegWhole(const std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    if (!handle || bytes.empty())
        return std::nullopt;
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &width, &height, &subsampling,
                            &colorspace) != 0)
        return std::nullopt;
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    // A premature end of data is only a warning to libjpeg; stop on it, it means a cut file.
    if (tjDecompress2(handle.get(), bytes.data(), bytes.size(), image.pixels.data(), width, 0,
                      height, TJPF_RGB, TJFLAG_STOPONWARNING) != 0)
        return std::nullopt;
    return image;
}

} // namespace decodecheck
