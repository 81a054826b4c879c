/*
 * Chooses the pictures folder only when the platform names one and it exists on disk.
 */
#include "app/PicturesDirectory.h"

#include <QDir>
#include <QStandardPaths>

QString PicturesDirectory() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}
