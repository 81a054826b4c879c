/*
 * Looks for an embedded MP4 by searching the file's bytes as text, without parsing the JPEG or
 * HEIF around it. The XMP packet is asked first, and a flag set there settles the answer; the
 * trailer mark is tried only when neither flag is set. Each route yields an offset and a length,
 * which Checked tests against the file before they are reported. The views point into the caller's
 * bytes, so no video data is copied.
 */
#include "pictures/video/MotionPhoto.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The first "name" attribute's number in the text, as XMP writes it: name="123".
std::optional<std::size_t> NumberAfter(std::string_view text, std::string_view name) {
    // A match not followed by a quoted number, such as a longer name that begins with this one, is
    // passed over and the search goes on one character later.
    for (std::size_t at = text.find(name); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
        std::size_t value = at + name.size();
        while (value < text.size() && (text[value] == ' ' || text[value] == '='))
            ++value;
        if (value >= text.size() || (text[value] != '"' && text[value] != '\''))
            continue;
        std::size_t number = 0;
        // Parsing starts after the quote and stops at the first character that is no digit, so
        // "123" gives 123. Empty quotes, a minus sign or a number too large for size_t fail, and
        // the next match is tried.
        const auto parsed =
            std::from_chars(text.data() + value + 1, text.data() + text.size(), number);
        if (parsed.ec == std::errc())
            return number;
    }
    return std::nullopt;
}

// Takes the flag as an attribute, name="1", or as an element, <name>1<. What must follow the name
// keeps GCamera:MotionPhotoVersion="1" from passing for GCamera:MotionPhoto.
bool HasFlag(std::string_view xmp, std::string_view name) {
    return xmp.find(std::string(name) + "=\"1\"") != std::string_view::npos ||
           xmp.find(std::string("<") + std::string(name) + ">1<") != std::string_view::npos;
}

// An MP4 opens with a box whose first four bytes are its size and the next four its type; only the
// type is compared.
bool IsMp4At(std::span<const std::uint8_t> file, std::size_t offset) {
    constexpr std::string_view kFileType = "ftyp";
    return offset + 8 <= file.size() &&
           std::equal(kFileType.begin(), kFileType.end(), file.begin() + offset + 4,
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

MotionPhoto::Found Checked(std::span<const std::uint8_t> file, std::size_t offset,
                           std::size_t length) {
    // The length is tested first so that the subtraction cannot wrap; adding offset and length
    // instead could.
    if (length == 0 || length > file.size() || offset > file.size() - length ||
        !IsMp4At(file, offset))
        return {MotionPhoto::Kind::Damaged, 0, 0};
    return {MotionPhoto::Kind::Video, offset, length};
}

// The length of the Container directory's MotionPhoto item: the Length attribute of the item
// element that names that semantic.
std::optional<std::size_t> MotionItemLength(std::string_view xmp) {
    const std::size_t semantic = xmp.find("Semantic=\"MotionPhoto\"");
    if (semantic == std::string_view::npos)
        return std::nullopt;
    // Cutting the text down to this one element keeps the Length of another item in the directory
    // from being taken, and lets the attributes come in any order.
    const std::size_t start = xmp.rfind('<', semantic);
    const std::size_t end = xmp.find('>', semantic);
    if (start == std::string_view::npos || end == std::string_view::npos)
        return std::nullopt;
    return NumberAfter(xmp.substr(start, end - start), "Item:Length");
}

} // namespace

MotionPhoto::Found MotionPhoto::Find(std::span<const std::uint8_t> file) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    const std::size_t packet = text.find("<x:xmpmeta");
    if (packet != std::string_view::npos) {
        const std::size_t packetEnd = text.find("</x:xmpmeta>", packet);
        const std::string_view xmp =
            text.substr(packet, packetEnd == std::string_view::npos ? std::string_view::npos
                                                                    : packetEnd - packet);
        if (HasFlag(xmp, "GCamera:MotionPhoto")) {
            const auto length = MotionItemLength(xmp);
            // The video ends with the file: 1000 bytes and a length of 300 give offset 700. The
            // min keeps a length of 5000 from wrapping the subtraction; Checked then refuses it.
            return length ? Checked(file, file.size() - std::min(*length, file.size()), *length)
                          : Found{Kind::Damaged, 0, 0};
        }
        if (HasFlag(xmp, "GCamera:MicroVideo")) {
            const auto fromEnd = NumberAfter(xmp, "GCamera:MicroVideoOffset");
            return fromEnd ? Checked(file, file.size() - std::min(*fromEnd, file.size()), *fromEnd)
                           : Found{Kind::Damaged, 0, 0};
        }
    }
    // Samsung's trailer: the mark, then the MP4, then the trailer's own directory.
    constexpr std::string_view kSamsungMark = "MotionPhoto_Data";
    const std::size_t mark = text.rfind(kSamsungMark);
    if (mark == std::string_view::npos)
        return {};
    const std::size_t offset = mark + kSamsungMark.size();
    const std::size_t directory = text.rfind("SEFH");
    // Without a directory after the mark the video is taken to run to the end of the file. A mark
    // with nothing behind it gives length 0, hence Damaged.
    const std::size_t end =
        directory != std::string_view::npos && directory > offset ? directory : file.size();
    return Checked(file, offset, end - offset);
}
