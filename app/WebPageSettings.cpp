#include "app/WebPageSettings.h"

#include "views/QtText.h"

#include <QSettings>
#include <QUrl>

namespace {

// A directory's path as one settings key: its "/" would otherwise make groups of the key.
QString KeyOf(const std::string& directory) {
    return "WebPage/UpdateOnSave/" +
           QString::fromLatin1(QUrl::toPercentEncoding(ToQString(directory)));
}

} // namespace

bool WebPageSettings::UpdatesOnSave(const std::string& directory) const {
    return m_settings.value(KeyOf(directory), false).toBool();
}

void WebPageSettings::SetUpdatesOnSave(const std::string& directory, bool updates) {
    if (updates)
        m_settings.setValue(KeyOf(directory), true);
    else
        m_settings.remove(KeyOf(directory));
}
