/*
 * Sniffs the bytes to pick the player for an animation and passes the buffer on by move; other
 * kinds give nullptr.
 */
#include "pictures/imaging/PictureAnimation.h"

#include "pictures/ImageFormats.h"
#include "pictures/gif/GifAnimation.h"
#include "pictures/webp/WebPPlayback.h"

std::unique_ptr<PictureAnimation> PictureAnimation::FromBytes(std::vector<std::uint8_t> bytes) {
    switch (ImageFormats::Sniff(bytes)) {
    case ImageFormat::Gif:
        return GifAnimation::FromBytes(std::move(bytes));
    case ImageFormat::WebP:
        return WebPPlayback::FromBytes(std::move(bytes));
    // Without a default label, a compiler's switch warning can point here when ImageFormat gains a
    // value.
    case ImageFormat::Jpeg:
    case ImageFormat::Png:
    case ImageFormat::Heif:
    case ImageFormat::Avif:
    case ImageFormat::Jxl:
    case ImageFormat::Raw:
    case ImageFormat::Video:
    case ImageFormat::Unknown:
        break;
    }
    return nullptr;
}
