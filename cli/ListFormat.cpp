/*
 * Escapes text one byte at a time after Utf8Text has made it valid UTF-8. Bytes of multi-byte
 * characters match none of the escaped cases and pass through unchanged.
 */
#include "cli/ListFormat.h"

#include "catalogue/Utf8Text.h"

#include <cstdio>

std::string ListFormat::Field(std::string_view text) {
    std::string out;
    for (char c : Utf8Text::ToValidUtf8(text)) {
        switch (c) {
        // The backslash is escaped too, so a backslash followed by t in a description stays
        // distinct from a real tab.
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
