#pragma once

#include "views/QtText.h"

#include <QString>
#include <QUrl>

#include <string>

// A directory's path as one settings key under the group: its "/" would otherwise make groups
// of the key.
inline QString DirectoryKey(const QString& group, const std::string& directory) {
    return group + '/' + QString::fromLatin1(QUrl::toPercentEncoding(ToQString(directory)));
}
