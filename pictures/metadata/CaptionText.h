#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The rules for the captions other programs write into pictures: how their bytes become Vel's
// text, which of several a picture takes, and which are no caption at all.
class CaptionText {
public:
    // Valid UTF-8 stays as it is; anything else is taken as Windows-1252 (a superset of
    // ISO 8859-1, the old default of IPTC and of Windows programs' EXIF), whose every byte has
    // a character.
    static std::string ToUtf8(std::string_view bytes);
    static bool IsValidUtf8(std::string_view bytes);
    // Bytes 1 to 127 only: what EXIF's ASCII fields may hold.
    static bool IsPlainAscii(std::string_view text);
    // CR LF and lone CR become LF, the line break of Vel's descriptions and of XMP.
    static std::string WithLineFeeds(std::string_view text);
    // The text as an XMP packet keeps it: the XMP toolkit writes and reads every ASCII control
    // character but the tab and the line breaks, and DEL, as a space.
    static std::string AsXmpKeepsIt(std::string_view text);
    // Blank, or a text cameras write into every picture ("OLYMPUS DIGITAL CAMERA", "SONY DSC"),
    // which describes nothing.
    static bool IsPlaceholder(std::string_view caption);
    // The first caption, in the order given, that is no placeholder, with line feeds and
    // without the blanks around it; empty when there is none.
    static std::string Choose(std::initializer_list<std::string_view> captions);
};
