#include "views/PictureTexts.h"

#include "pictures/CPicture.h"
#include "views/QtText.h"

#include <QStringList>

QString PictureTexts::OneLine(const std::string& description) {
    // "Dunes\nwith the wind" reads "Dunes with the wind": a line break is a space between words.
    QString line = ToQString(description);
    line.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
    return line;
}

bool PictureTexts::HasOwnLabel(const CPicture& picture) {
    return !picture.GetDescription().empty();
}

QString PictureTexts::LabelOf(const CPicture& picture) {
    return HasOwnLabel(picture) ? OneLine(picture.GetDescription())
                                : ToQString(picture.GetImageName());
}

QString PictureTexts::DateText(const std::string& date) {
    QString text = ToQString(date);
    // EXIF's "2024:06:12 14:03:22": the date's colons are a machine's, not a person's.
    if (text.size() >= 10 && text[4] == ':' && text[7] == ':') {
        text[4] = '-';
        text[7] = '-';
    }
    return text;
}

QString PictureTexts::KeywordsText(const CPicture& picture) {
    QStringList keywords;
    for (const std::string& keyword : picture.GetTags().keywords)
        keywords << ToQString(keyword);
    return keywords.join(QStringLiteral(", "));
}
