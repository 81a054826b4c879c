#include "pictures/ImageFormats.h"

#include "pictures/ByteOrder.h"
#include "pictures/video/VideoContainers.h"

#include <algorithm>
#include <fcntl.h>
#include <initializer_list>
#include <string_view>
#include <unistd.h>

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

// An ISO base media file starts with its file-type box: a major brand, a version, then the
// compatible brands. HEIF and AVIF share the box; the brands tell them apart. A file that names
// an AVIF brand before any HEVC one holds AV1 pictures.
ImageFormat SniffFileTypeBox(std::span<const std::uint8_t> bytes) {
    if (!HasTextAt(bytes, 4, "ftyp"))
        return ImageFormat::Unknown;
    const std::size_t boxEnd = std::min<std::size_t>(BigEndian32(bytes, 0), bytes.size());
    // Canon's CR3 is an ISO file of its own brand.
    if (HasTextAt(bytes, 8, "crx "))
        return ImageFormat::Raw;
    for (std::size_t at = 8; at + 4 <= boxEnd; at += at == 8 ? 8 : 4) {
        const std::string_view brand(reinterpret_cast<const char*>(bytes.data() + at), 4);
        if (brand == "avif" || brand == "avis")
            return ImageFormat::Avif;
        if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" ||
            brand == "hevc" || brand == "hevx")
            return ImageFormat::Heif;
    }
    // The general HEIF brands without a codec brand: libheif reads what it can.
    for (std::size_t at = 8; at + 4 <= boxEnd; at += at == 8 ? 8 : 4) {
        const std::string_view brand(reinterpret_cast<const char*>(bytes.data() + at), 4);
        if (brand == "mif1" || brand == "msf1")
            return ImageFormat::Heif;
    }
    return ImageFormat::Unknown;
}

// The camera RAW files: most are TIFF files (CR2, NEF, ARW, DNG, PEF, SRW ...), some with a
// maker's own magic number in the TIFF header (Olympus, Panasonic and Leica), the rest have
// their own headers (Fujifilm, Canon's older CRW, Sigma, Minolta, Phase One).
bool IsRaw(std::span<const std::uint8_t> bytes) {
    return HasAt(bytes, 0, {'I', 'I', 0x2A, 0x00}) || HasAt(bytes, 0, {'M', 'M', 0x00, 0x2A}) ||
           HasTextAt(bytes, 0, "IIRO") || HasTextAt(bytes, 0, "IIRS") ||
           HasTextAt(bytes, 0, "MMOR") || HasAt(bytes, 0, {'I', 'I', 'U', 0x00}) ||
           HasTextAt(bytes, 0, "FUJIFILMCCD-RAW") ||
           (HasAt(bytes, 0, {'I', 'I', 0x1A, 0x00}) && HasTextAt(bytes, 6, "HEAPCCDR")) ||
           HasTextAt(bytes, 0, "FOVb") || HasAt(bytes, 0, {0x00, 'M', 'R', 'M'}) ||
           HasTextAt(bytes, 0, "IIII") || HasTextAt(bytes, 0, "MMMM");
}

} // namespace

ImageFormat ImageFormats::Sniff(std::span<const std::uint8_t> head) {
    // Start of image, then the first marker: "FF D8" alone is as likely two bytes of anything.
    if (HasAt(head, 0, {0xFF, 0xD8, 0xFF}))
        return ImageFormat::Jpeg;
    if (HasTextAt(head, 0, "GIF87a") || HasTextAt(head, 0, "GIF89a"))
        return ImageFormat::Gif;
    if (HasAt(head, 0, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return ImageFormat::Png;
    if (HasTextAt(head, 0, "RIFF") && HasTextAt(head, 8, "WEBP"))
        return ImageFormat::WebP;
    // A bare JPEG XL codestream, or one in its container.
    if (HasAt(head, 0, {0xFF, 0x0A}) ||
        HasAt(head, 0, {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A}))
        return ImageFormat::Jxl;
    if (IsRaw(head))
        return ImageFormat::Raw;
    if (const ImageFormat boxed = SniffFileTypeBox(head); boxed != ImageFormat::Unknown)
        return boxed;
    return VideoContainers::Sniff(head) ? ImageFormat::Video : ImageFormat::Unknown;
}

ImageFormat ImageFormats::SniffFile(const std::string& path) {
    return Sniff(ReadHead(path));
}

std::vector<std::uint8_t> ImageFormats::ReadHead(const std::string& path) {
    std::vector<std::uint8_t> head(kSniffBytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::size_t filled = 0;
    while (filled < head.size()) {
        const ssize_t got = ::read(fd, head.data() + filled, head.size() - filled);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    head.resize(filled);
    return head;
}

const char* ImageFormats::Name(ImageFormat format) {
    switch (format) {
    case ImageFormat::Jpeg:
        return "jpeg";
    case ImageFormat::Gif:
        return "gif";
    case ImageFormat::Png:
        return "png";
    case ImageFormat::WebP:
        return "webp";
    case ImageFormat::Heif:
        return "heif";
    case ImageFormat::Avif:
        return "avif";
    case ImageFormat::Jxl:
        return "jxl";
    case ImageFormat::Raw:
        return "raw";
    case ImageFormat::Video:
        return "video";
    case ImageFormat::Unknown:
        break;
    }
    return "";
}
