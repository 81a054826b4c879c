#include "app/QtFileDialogs.h"

#include <QFileDialog>

std::optional<std::string> QtFileDialogs::GetOpenFileName(const std::string& filters) {
    const QString path =
        QFileDialog::getOpenFileName(m_pParent, "Open", QString(), QString::fromStdString(filters));
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}
