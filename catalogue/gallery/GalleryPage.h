#pragma once

#include <string>
#include <string_view>

class CVelDoc;

// The catalogue as one static web page, index.html beside pictures.xml: the catalogue's name and
// description, then every picture in name order as its 400-pixel thumbnail linking to the
// picture, captioned with its description. The page needs nothing but the folder it lies in (no
// script, no outside resource), so it works from the disk and from any static web server. Every
// text is escaped and every link percent-encoded byte by byte, so no file name or description
// can become markup or point elsewhere.
class GalleryPage {
public:
    static constexpr const char* kFileName = "index.html";

    // Whose index.html lies in the catalogue directory.
    enum class Owner { Nobody, Vel, SomeoneElse };
    enum class Replace { OnlyVels, Always };

    static std::string Render(const CVelDoc& document);
    static std::string PathOf(const CVelDoc& document);
    // A page counts as Vel's only when it is a regular file carrying Vel's generator tag; a link,
    // a directory or anything else there is someone else's.
    static Owner OwnerOf(const std::string& path);
    // Writes the page in one step; 0 on success, EEXIST when someone else's page is there and
    // Replace::OnlyVels, else the errno of the failure (the old page then stays as it was).
    static int Write(const CVelDoc& document, Replace replace);
    // Publishes the page if one of Vel's is already there; a failure is reported to the user.
    // True when nothing failed (also when there was no page to keep in step).
    static bool UpdateIfPublished(const CVelDoc& document);
    // Writes the page, telling the user of any failure; someone else's page is replaced only
    // after the user agreed (a prompt that answers No keeps it).
    static bool Publish(const CVelDoc& document);

    // Exposed for the tests: the building blocks of the page.
    static std::string EscapeText(std::string_view text);
    static std::string EncodeUrlSegment(std::string_view bytes);
};
