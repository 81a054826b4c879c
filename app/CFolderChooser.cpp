#include "app/CFolderChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

std::optional<std::string> CFolderChooser::ChooseDirectory() {
    QWidget* parent = m_parent ? m_parent() : QApplication::activeWindow();
    // Where pictures usually are, not wherever the program happened to be started.
    QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    const QString directory =
        QFileDialog::getExistingDirectory(parent, kTitle, start, QFileDialog::ShowDirsOnly);
    if (directory.isEmpty())
        return std::nullopt;
    return directory.toStdString();
}
