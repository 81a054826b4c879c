#include "pictures/ImageFormats.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace {

bool HasAt(std::span<const std::uint8_t> bytes, std::size_t at,
           std::initializer_list<std::uint8_t> expected) {
    return bytes.size() >= at + expected.size() &&
           std::equal(expected.begin(), expected.end(), bytes.begin() + at);
}

bool HasTextAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return bytes.size() >= at + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + at,
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

} // namespace

ImageFormat ImageFormats::Sniff(std::span<const std::uint8_t> head) {
    // Start of image, then the first marker: "FF D8" alone is as likely two bytes of anything.
    if (HasAt(head, 0, {0xFF, 0xD8, 0xFF}))
        return ImageFormat::Jpeg;
    if (HasTextAt(head, 0, "GIF87a") || HasTextAt(head, 0, "GIF89a"))
        return ImageFormat::Gif;
    return ImageFormat::Unknown;
}
