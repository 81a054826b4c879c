/*
 * Asks for a directory in Qt's file dialog, starting in the pictures directory, and returns its
 * path or nothing.
 */
#include "app/CFolderChooser.h"
#include "views/QtText.h"

#include "app/PicturesDirectory.h"

#include <QApplication>
#include <QFileDialog>

std::optional<std::string> CFolderChooser::ChooseDirectory() {
    QWidget* parent = m_parent ? m_parent() : QApplication::activeWindow();
    const QString directory = QFileDialog::getExistingDirectory(parent, kTitle, PicturesDirectory(),
                                                                QFileDialog::ShowDirsOnly);
    // Qt returns an empty string when the user cancels.
    if (directory.isEmpty())
        return std::nullopt;
    return ToStdString(directory);
}
