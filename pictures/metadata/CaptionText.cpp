#include "pictures/metadata/CaptionText.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// The only list of camera placeholders: what a camera or its firmware writes as the
// description of every picture, compared as digiKam compares its list (the whole text, without
// the blanks around it), and here without regard to ASCII case. digiKam's own list ("SONY DSC",
// "OLYMPUS DIGITAL CAMERA", "MINOLTA DIGITAL CAMERA"), the "MAKER DIGITAL CAMERA" of each major
// maker, and the defaults found in cameras' sample files (GE, Samsung, Epson, Traveler, the DCF
// and Exif names some firmware writes).
constexpr std::array<std::string_view, 32> kPlaceholders = {
    "OLYMPUS DIGITAL CAMERA",
    "SONY DSC",
    "DIGITAL CAMERA",
    "DIGITAL STILL CAMERA",
    "KODAK DIGITAL STILL CAMERA",
    "KODAK CSC SERIES DIGITAL CAMERA",
    "KONICA MINOLTA DIGITAL CAMERA",
    "MINOLTA DIGITAL CAMERA",
    "NIKON DIGITAL CAMERA",
    "PENTAX DIGITAL CAMERA",
    "SAMSUNG DIGITAL CAMERA",
    "SAMSUNG",
    "SANYO DIGITAL CAMERA",
    "CASIO DIGITAL CAMERA",
    "FUJIFILM DIGITAL CAMERA",
    "RICOH DIGITAL CAMERA",
    "HP DIGITAL CAMERA",
    "LEICA DIGITAL CAMERA",
    "PANASONIC DIGITAL CAMERA",
    "GE DIGITAL CAMERA",
    "AGFA DIGITAL CAMERA",
    "TRAVELER DIGITAL CAMERA",
    "EPSON DSC PICTURE",
    "DCF 1.0",
    "EXIF JPEG",
    "EXIF_JPEG_PICTURE",
    "DCIM",
    "CAMERA",
    "DEFAULT",
    "<UNKNOWN>",
    "UNTITLED",
    // A packet whose writer put the language where the text goes.
    "X-DEFAULT",
};

// Windows-1252's characters for 0x80 to 0x9F; the five bytes it leaves open keep their C1
// control characters, as ISO 8859-1 has them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\0';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool CaptionText::IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string CaptionText::ToUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x80 && byte < 0xA0)
            AppendUtf8(out, kWindows1252High[byte - 0x80]);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

bool CaptionText::IsPlainAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        return byte >= 1 && byte < 0x80;
    });
}

std::string CaptionText::WithLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

std::string CaptionText::AsXmpKeepsIt(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F)
            c = ' ';
    }
    return out;
}

bool CaptionText::IsPlaceholder(std::string_view caption) {
    const std::string_view text = TrimBlanks(caption);
    if (text.empty())
        return true;
    return std::ranges::any_of(kPlaceholders, [&](std::string_view placeholder) {
        return placeholder.size() == text.size() &&
               std::equal(text.begin(), text.end(), placeholder.begin(),
                          [](char a, char b) { return UpperAscii(a) == b; });
    });
}

std::string CaptionText::Choose(std::initializer_list<std::string_view> captions) {
    for (const std::string_view caption : captions) {
        if (!IsPlaceholder(caption))
            return WithLineFeeds(TrimBlanks(caption));
    }
    return {};
}
