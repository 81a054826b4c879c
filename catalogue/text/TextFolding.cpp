#include "catalogue/text/TextFolding.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

// U+00C0 to U+017F (Latin-1 letters and Latin Extended-A): each letter's base letters in lower
// case, so "É", "é" and "e" fold alike; the two signs among them (U+00D7, U+00F7) stay.
constexpr std::array<const char*, 0xC0> kLatin = {
    "a", "a", "a",  "a",  "a", "a", "ae", "c",        "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o",  "o",  "o", "o", "o",  "\xc3\x97", "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a",  "a",  "a", "a", "ae", "c",        "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o",  "o",  "o", "o", "o",  "\xc3\xb7", "o", "u", "u", "u", "u", "y", "th", "y",
    "a", "a", "a",  "a",  "a", "a", "c",  "c",        "c", "c", "c", "c", "c", "c", "d",  "d",
    "d", "d", "e",  "e",  "e", "e", "e",  "e",        "e", "e", "e", "e", "g", "g", "g",  "g",
    "g", "g", "g",  "g",  "h", "h", "h",  "h",        "i", "i", "i", "i", "i", "i", "i",  "i",
    "i", "i", "ij", "ij", "j", "j", "k",  "k",        "k", "l", "l", "l", "l", "l", "l",  "l",
    "l", "l", "l",  "n",  "n", "n", "n",  "n",        "n", "n", "n", "n", "o", "o", "o",  "o",
    "o", "o", "oe", "oe", "r", "r", "r",  "r",        "r", "r", "s", "s", "s", "s", "s",  "s",
    "s", "s", "t",  "t",  "t", "t", "t",  "t",        "u", "u", "u", "u", "u", "u", "u",  "u",
    "u", "u", "u",  "u",  "w", "w", "y",  "y",        "y", "z", "z", "z", "z", "z", "z",  "s",
};

// Greek letters with a tonos, in lower case without it: U+0386 to U+038F and U+03AC to U+03AF.
constexpr char32_t GreekBase(char32_t c) {
    switch (c) {
    case 0x0386:
    case 0x03AC:
        return 0x03B1;
    case 0x0388:
    case 0x03AD:
        return 0x03B5;
    case 0x0389:
    case 0x03AE:
        return 0x03B7;
    case 0x038A:
    case 0x03AF:
    case 0x0390:
    case 0x03CA:
        return 0x03B9;
    case 0x038C:
    case 0x03CC:
        return 0x03BF;
    case 0x038E:
    case 0x03CD:
    case 0x03B0:
    case 0x03CB:
        return 0x03C5;
    case 0x038F:
    case 0x03CE:
        return 0x03C9;
    case 0x03C2:
        return 0x03C3; // final sigma
    default:
        return c;
    }
}

char32_t FoldLetter(char32_t c) {
    if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2)
        return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c == 0x0401 ? 0x0435 : c + 0x50; // Ё folds to е, as in most Russian text
    if (c == 0x0451)
        return 0x0435;
    return GreekBase(c);
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point at the start of the text and its length in bytes; nullopt for a byte that does
// not start a well-formed sequence.
std::optional<std::pair<char32_t, std::size_t>> Decode(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t c = 0;
    if (first < 0x80)
        return std::pair<char32_t, std::size_t>{first, 1};
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        c = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        c = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        c = first & 0x07;
    } else {
        return std::nullopt;
    }
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return std::pair<char32_t, std::size_t>{c, length};
}

} // namespace

std::string TextFolding::Fold(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    while (!text.empty()) {
        const auto decoded = Decode(text);
        if (!decoded) {
            // Bytes that are not UTF-8 (an old Latin-1 name) still match themselves.
            folded += text[0];
            text.remove_prefix(1);
            continue;
        }
        const auto [c, length] = *decoded;
        text.remove_prefix(length);
        if (c >= 'A' && c <= 'Z')
            folded += static_cast<char>(c - 'A' + 'a');
        else if (c >= 0xC0 && c < 0x180)
            folded += kLatin[c - 0xC0];
        else if (c >= 0x0300 && c <= 0x036F)
            continue; // a combining accent of a decomposed letter
        else
            AppendUtf8(folded, FoldLetter(c));
    }
    return folded;
}

bool TextFolding::Contains(std::string_view text, std::string_view foldedNeedle) {
    return Fold(text).find(foldedNeedle) != std::string::npos;
}
