#pragma once

#include <string>

class QSettings;

// Which catalogues keep their web page (index.html) in step on every save. It is this user's
// choice for a catalogue directory, so it lives in Vel's settings and not in pictures.xml, which
// other people and programs read and write too.
class WebPageSettings {
public:
    explicit WebPageSettings(QSettings& settings) : m_settings(settings) {}

    bool UpdatesOnSave(const std::string& directory) const;
    void SetUpdatesOnSave(const std::string& directory, bool updates);

private:
    QSettings& m_settings;
};
