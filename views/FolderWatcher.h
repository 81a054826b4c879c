#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QSocketNotifier;

// Watches one directory with inotify and reports the picture files in it that appeared, went,
// were renamed (each rename within the directory also as a pair of names) or written, by name, a
// burst of changes at a time: once no change has come for kQuietMs, and never later than
// kLongestWaitMs after the first. A file still being written (written to and not yet closed: a copy
// under way) is reported once it is closed, so a picture is never taken half copied. Entries that
// are no pictures' (pictures.xml, THUMB100, a temporary file) are never reported, so what Vel
// writes beside its pictures goes unnoticed.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 250;
    static constexpr int kLongestWaitMs = 1000;

    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    // Watches the directory from now on, in place of any other. False when it cannot be watched
    // (the user was not told: the catalogue works as before, only without following its folder).
    bool Watch(const std::string& directory);
    const std::string& GetDirectory() const { return m_strDirectory; }

    // How many times changes were reported.
    int GetReportCount() const { return m_nReports; }

    // Old and new name of a picture renamed within the directory.
    using Renames = std::vector<std::pair<std::string, std::string>>;

signals:
    // The names (as the file system spells them, byte for byte) of the picture files that
    // changed, and which of them were renames. `everything`: changes may have been missed (the
    // kernel dropped events, the directory itself went), so every entry should be looked at.
    void Changed(const std::vector<std::string>& names, const FolderWatcher::Renames& renames,
                 bool everything);

private:
    void ReadEvents();
    void Report();

    std::string m_strDirectory;
    int m_nFd = -1;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    std::set<std::string> m_pending;
    // Written to and not yet closed: held back from the reports until closed.
    std::set<std::string> m_writing;
    // The picture names moved away, by the cookie their new name comes with.
    std::map<std::uint32_t, std::string> m_movedFrom;
    Renames m_renamed;
    bool m_bEverything = false;
    QTimer m_quiet;
    QElapsedTimer m_sinceFirst;
    int m_nReports = 0;
};
