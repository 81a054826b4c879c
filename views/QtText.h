#pragma once

#include "framework/Translation.h"
#include "views/QtText.h"

#include <QString>

#include <string>

// A text of the Qt layers in the user's language, from the one catalogue the core uses too.
inline QString QTr(const char* english) {
    return QString::fromUtf8(Tr(english));
}

// A text that counts n of something, its %1 already the number.
inline QString QTrN(const char* singular, const char* plural, qsizetype n) {
    return QString::fromUtf8(TrN(singular, plural, static_cast<unsigned long>(n))).arg(n);
}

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
