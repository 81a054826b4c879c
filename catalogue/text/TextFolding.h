#pragma once

#include <string>
#include <string_view>

// The one way Vel compares texts that a person searches: without regard to case or accents, so
// "harbour", "Harbour" and "HARBOUR" find each other, and "ete" finds "Été". Latin letters lose
// their accents (also when written as a letter and a combining accent) and Greek and Cyrillic
// letters their case; everything else, bytes that are not UTF-8 included, stays as it is.
class TextFolding {
public:
    static std::string Fold(std::string_view text);
    // Whether the text holds the needle, which must already be folded.
    static bool Contains(std::string_view text, std::string_view foldedNeedle);
};
