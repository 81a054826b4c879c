/*
 * Asks for a file with Qt's open dialog, starting in PicturesDirectory(), and turns the empty path
 * of a cancelled dialog into nullopt.
 */
#include "app/QtFileDialogs.h"
#include "views/QtText.h"

#include "app/PicturesDirectory.h"

#include <QFileDialog>

std::optional<std::string> QtFileDialogs::GetOpenFileName(const std::string& filters) {
    const QString path = QFileDialog::getOpenFileName(m_pParent, QTr("Open"), PicturesDirectory(),
                                                      ToQString(filters));
    if (path.isEmpty())
        return std::nullopt;
    return ToStdString(path);
}
