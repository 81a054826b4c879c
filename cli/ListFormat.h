#pragma once

#include "pictures/metadata/PictureTags.h"

#include <string>
#include <string_view>
#include <vector>

// The text forms of velcat list: one field of a tab-separated line, and a JSON string.
class ListFormat {
public:
    // "\", tab, CR and LF as \\, \t, \r, \n; invalid UTF-8 as U+FFFD.
    static std::string Field(std::string_view text);
    // A quoted JSON string; invalid UTF-8 as U+FFFD.
    static std::string JsonString(std::string_view text);
    // A JSON array of strings.
    static std::string JsonArray(const std::vector<std::string>& texts);
    // A picture's tags as the JSON members "rating" (a number), "label" (a lower-case name or
    // null) and "keywords" (an array of strings, levels joined by "|"), each after a comma.
    static std::string JsonTags(const PictureTags& tags);
};
