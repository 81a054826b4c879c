/*
 * Compresses packed RGB pixels into an in-memory JPEG through TurboJPEG, returning an empty vector
 * when the image or the compression fails.
 */
#include "pictures/jpeg/JpegEncoder.h"

#include "pictures/jpeg/TurboJpegHandle.h"

std::vector<std::uint8_t> JpegEncoder::Encode(const RgbImage& image, int quality, Chroma chroma) {
    if (image.IsEmpty() ||
        image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 3)
        return {};
    // One compressor per thread: thumbnails are encoded on many threads at once.
    thread_local TurboJpegHandle handle(TurboJpegHandle::Kind::Compress);
    if (!handle.IsValid())
        return {};
    // Null and zero make TurboJPEG allocate the output itself, so it must be released with tjFree,
    // on failure too.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle.Get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGB, &out,
                    &size, chroma == Chroma::Full ? TJSAMP_444 : TJSAMP_420, quality, 0) != 0) {
        tjFree(out);
        return {};
    }
    TurboJpegBuffer owned(out);
    return {owned.get(), owned.get() + size};
}
