/*
 * Stores a per-directory yes or no in QSettings, under a key built from the directory.
 */
#include "app/WebPageSettings.h"

#include "views/SettingsKeys.h"

#include <QSettings>

namespace {

QString KeyOf(const std::string& directory) {
    return DirectoryKey("WebPage/UpdateOnSave", directory);
}

} // namespace

bool WebPageSettings::UpdatesOnSave(const std::string& directory) const {
    return m_settings.value(KeyOf(directory), false).toBool();
}

void WebPageSettings::SetUpdatesOnSave(const std::string& directory, bool updates) {
    // A missing key reads as false, so switching off just removes the entry.
    if (updates)
        m_settings.setValue(KeyOf(directory), true);
    else
        m_settings.remove(KeyOf(directory));
}
