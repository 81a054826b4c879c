/*
 * Copies text from front to back, one decoded sequence at a time, and writes U+FFFD where the
 * bytes do not decode. Both public conversions share this loop and differ only in a flag that adds
 * the XML character test. The plain text check decodes nothing and looks at single bytes.
 */
#include "catalogue/text/Utf8Text.h"

#include <cstdint>

namespace {

// Length of the well-formed sequence at the front of the bytes and its code point; 0 when the
// first byte does not start one.
std::size_t DecodeFront(std::string_view bytes, char32_t& codePoint) {
    // The bytes must not be empty, as the first is read unchecked; codePoint is set only on
    // success.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800, so the result is
    // 0.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

} // namespace

std::string Utf8Text::Clean(std::string_view bytes, bool forXml) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeFront(bytes, codePoint);
        if (length == 0) {
            // Only one byte is skipped, so a good character right after a broken sequence
            // survives: E2 82 41 gives two U+FFFD and then "A".
            out += kReplacement;
            bytes.remove_prefix(1);
            continue;
        }
        if (forXml && !Utf8Text::IsXmlChar(codePoint))
            out += kReplacement;
        else
            out.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return out;
}

bool Utf8Text::IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

std::string Utf8Text::ToValidUtf8(std::string_view bytes) {
    return Clean(bytes, false);
}

std::string Utf8Text::ToXmlText(std::string_view bytes) {
    return Clean(bytes, true);
}

bool Utf8Text::IsPlainXmlText(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        // False does not mean that ToXmlText would change the text: 0x7F and well-formed non-ASCII
        // letters are refused here too.
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte > 0x7E)
            return false;
    }
    return true;
}
