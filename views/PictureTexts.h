#pragma once

#include <QString>

#include <string>

class CPicture;

// The texts the list, the image window and the contact sheet show of a picture.
class PictureTexts {
public:
    // A description on one line: each line break becomes a space.
    static QString OneLine(const std::string& description);
    // True when the picture has a description to show as its label.
    static bool HasOwnLabel(const CPicture& picture);
    // The label under a thumbnail: the description on one line, or the file name when there is
    // no description (shown dimmed), so every picture shows a name in every mode.
    static QString LabelOf(const CPicture& picture);
    // The picture's keywords as the report shows them: "Places|France|Paris, beach".
    static QString KeywordsText(const CPicture& picture);
    // A date taken as the report shows it: "2024-06-12 14:03:22".
    static QString DateText(const std::string& date);
};
