/*
 * Turns the raw inotify events of one directory into batched Changed signals. The socket notifier
 * calls ReadEvents, which empties the descriptor, sorts the names into the pending, writing and
 * renamed collections and restarts m_quiet; when that timer runs out, Report emits what is ready.
 * Watch resets all of this state, so nothing from the former directory reaches a report on the
 * next.
 */
#include "views/FolderWatcher.h"

#include "catalogue/DirectoryScan.h"

#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace {

// Written to and then closed (a copy ends with the close), moved in or out, made (a link gets
// nothing else), removed, touched; and the directory itself going, which makes every picture go
// with it.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF |
                                  IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent) {
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &FolderWatcher::Report);
}

FolderWatcher::~FolderWatcher() {
    // The notifier goes before the descriptor it listens on is closed.
    m_pNotifier.reset();
    if (m_nFd >= 0)
        ::close(m_nFd);
}

bool FolderWatcher::Watch(const std::string& directory) {
    m_pNotifier.reset();
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = -1;
    m_pending.clear();
    m_writing.clear();
    m_movedFrom.clear();
    m_renamed.clear();
    m_bEverything = false;
    m_quiet.stop();
    m_sinceFirst.invalidate();
    m_strDirectory = directory;
    // Non-blocking, so that the read loop in ReadEvents ends once the queue is empty.
    m_nFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_nFd < 0)
        return false;
    if (::inotify_add_watch(m_nFd, directory.c_str(), kEvents) < 0) {
        ::close(m_nFd);
        m_nFd = -1;
        return false;
    }
    m_pNotifier = std::make_unique<QSocketNotifier>(m_nFd, QSocketNotifier::Read);
    connect(m_pNotifier.get(), &QSocketNotifier::activated, this, &FolderWatcher::ReadEvents);
    return true;
}

void FolderWatcher::ReadEvents() {
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    bool any = false;
    for (;;) {
        const ssize_t got = ::read(m_nFd, buffer.data(), buffer.size());
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Events vary in length: len counts the name with its padding and is 0 when there is
            // none.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Tested before the name, because these events concern the queue or the directory
            // itself and carry no name.
            if (event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                m_bEverything = true;
                any = true;
                continue;
            }
            if (event->len == 0)
                continue;
            const std::string name(event->name);
            if (!DirectoryScan::IsPictureName(name))
                continue;
            m_pending.insert(name);
            // A write alone does not start the timer; the close that follows does.
            if (event->mask & IN_MODIFY) {
                m_writing.insert(name);
                continue;
            }
            if (event->mask & (IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM))
                m_writing.erase(name);
            if ((event->mask & IN_MOVED_FROM) && event->cookie != 0)
                m_movedFrom[event->cookie] = name;
            if (event->mask & IN_MOVED_TO) {
                // A cookie with no match means the file came from outside, so it is just a changed
                // name. For a rename both names are also in m_pending.
                if (const auto from = m_movedFrom.find(event->cookie); from != m_movedFrom.end()) {
                    m_renamed.emplace_back(from->second, name);
                    m_movedFrom.erase(from);
                }
            }
            any = true;
        }
    }
    if (!any)
        return;
    if (!m_quiet.isActive() && !m_sinceFirst.isValid())
        m_sinceFirst.start();
    const qint64 waited = m_sinceFirst.elapsed();
    // After 100 ms the timer gets the full 250; after 900 ms only the 100 left of the 1000; past
    // the limit it gets 0 and fires at once.
    m_quiet.start(static_cast<int>(std::clamp<qint64>(kLongestWaitMs - waited, 0, kQuietMs)));
}

void FolderWatcher::Report() {
    m_sinceFirst.invalidate();
    std::vector<std::string> names;
    for (auto name = m_pending.begin(); name != m_pending.end();) {
        // A name still being written stays in m_pending for a later report, which its closing
        // event sets off.
        if (m_writing.contains(*name)) {
            ++name;
            continue;
        }
        names.push_back(*name);
        name = m_pending.erase(name);
    }
    const bool everything = m_bEverything;
    m_bEverything = false;
    // Both halves of a rename come in one read: a name moved away and not back in has left.
    m_movedFrom.clear();
    const Renames renamed = std::exchange(m_renamed, {});
    if (names.empty() && !everything)
        return;
    ++m_nReports;
    emit Changed(names, renamed, everything);
}
