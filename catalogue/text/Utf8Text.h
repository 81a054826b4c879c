#pragma once

#include <string>
#include <string_view>

// Makes arbitrary bytes safe to store as text. Each byte that does not start or belong to a
// well-formed UTF-8 sequence (overlong forms, surrogates and values above U+10FFFF included)
// becomes U+FFFD.
class Utf8Text {
public:
    static std::string ToValidUtf8(std::string_view bytes);
    // Also replaces the characters an XML 1.0 document cannot hold (control characters other
    // than tab, line feed and carriage return; U+FFFE and U+FFFF), so the file stays readable.
    static std::string ToXmlText(std::string_view bytes);
    // True for printable ASCII, tabs and line breaks: text that ToXmlText gives back unchanged.
    static bool IsPlainXmlText(std::string_view bytes);
    // Whether an XML 1.0 document may hold the character.
    static bool IsXmlChar(char32_t codePoint);

    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

private:
    static std::string Clean(std::string_view bytes, bool forXml);
};
