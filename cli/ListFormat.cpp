/*
 * Turns names, descriptions and tags into text that is safe to split by line and tab or to parse
 * as JSON. Field and JsonString both repair invalid UTF-8 first and then escape byte by byte;
 * JsonArray and JsonTags build on JsonString, so quoting is decided in one place.
 */
#include "cli/ListFormat.h"

#include "catalogue/text/Utf8Text.h"

#include <cctype>
#include <cstdio>

std::string ListFormat::Field(std::string_view text) {
    std::string out;
    for (char c : Utf8Text::ToValidUtf8(text)) {
        switch (c) {
        // The backslash is doubled so the escapes can be undone: a real tab becomes \t, while a
        // backslash followed by the letter t becomes \\t.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ListFormat::JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : Utf8Text::ToValidUtf8(text)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string ListFormat::JsonTags(const PictureTags& tags) {
    std::string label = PictureTags::LabelName(tags.label);
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (char& c : label)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading comma means this can only follow another member of an object. An empty label
    // name is written as null, not as "".
    std::string out = ",\"rating\":" + std::to_string(tags.rating) +
                      ",\"label\":" + (label.empty() ? "null" : JsonString(label)) +
                      ",\"keywords\":" + JsonArray(tags.keywords);
    return out;
}

std::string ListFormat::JsonArray(const std::vector<std::string>& texts) {
    std::string out = "[";
    // The comma goes before each element but the first, so an empty vector gives [] and two texts
    // give ["a","b"].
    for (std::size_t i = 0; i < texts.size(); ++i)
        out += (i ? "," : "") + JsonString(texts[i]);
    return out + "]";
}
