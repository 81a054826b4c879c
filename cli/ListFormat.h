#pragma once

#include <string>
#include <string_view>

// The text forms of velcat list: one field of a tab-separated line, and a JSON string.
class ListFormat {
public:
    // "\", tab, CR and LF as \\, \t, \r, \n; invalid UTF-8 as U+FFFD.
    static std::string Field(std::string_view text);
    // A quoted JSON string; invalid UTF-8 as U+FFFD.
    static std::string JsonString(std::string_view text);
};
