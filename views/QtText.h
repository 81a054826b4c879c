#pragma once

#include <QString>

#include <string>

// The core keeps text as UTF-8 std::string; Qt shows QString.
inline QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string ToStdString(const QString& text) {
    return text.toStdString();
}

// Multi-line text for an edit field: a CR LF pair from another system is one line break.
inline QString ToQStringLines(const std::string& text) {
    return QString::fromStdString(text).replace("\r\n", "\n");
}
