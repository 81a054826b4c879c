#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Finds pictures across the catalogues of a photo archive by what their pictures.xml files say:
// a picture's description, its file name or its catalogue's name holding the text, without
// regard to case or accents (TextFolding). No image is opened, so a search over a thousand
// catalogues takes as long as reading their pictures.xml files.
class CatalogueSearch {
public:
    struct Hit {
        std::string path;                  // the picture
        std::string description;           // its description in its catalogue
        std::string catalogueName;         // the catalogue's name ("" when it has none)
        std::string thumb100;              // the 100-pixel thumbnail's path, "" when there is none
        std::vector<std::string> keywords; // its keywords in its catalogue
    };
    struct Failure {
        std::string path; // a pictures.xml or a folder
        std::string reason;
    };
    struct Result {
        std::vector<Hit> hits; // folders in FolderTree order, each in the list's order
        std::vector<Failure> failures;
    };

    // Every picture under the root that matches: the text also finds a picture by one of its
    // keywords, and a keyword, when given, keeps only the pictures that have it or a keyword
    // beneath it ("Places" finds "Places|France|Paris"), compared as the text is. An empty
    // text finds every picture. An entry whose picture no longer exists is left out; a
    // catalogue that cannot be read is a failure and the others are still searched.
    static Result Find(const std::string& root, const std::string& text,
                       const std::optional<std::string>& keyword = std::nullopt);
};
