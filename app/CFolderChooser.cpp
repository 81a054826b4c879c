#include "app/CFolderChooser.h"

#include <QApplication>
#include <QFileDialog>

std::optional<std::string> CFolderChooser::ChooseDirectory() {
    const QString directory = QFileDialog::getExistingDirectory(
        QApplication::activeWindow(), kTitle, QString(), QFileDialog::ShowDirsOnly);
    if (directory.isEmpty())
        return std::nullopt;
    return directory.toStdString();
}
