#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// One writer at a time for a catalogue directory. Whatever loads, changes and saves its
// pictures.xml, and whatever turns one of its pictures, holds the write lock (an
// open-file-description lock, taken only through a descriptor open for writing) of the hidden
// file ".pictures.xml.lock" beside it; without it, two programs saving at once each wrote what they
// had loaded, and the other's words were lost. The lock decides, not the file: a holder that
// dies lets go with its last descriptor, and a lock file left behind holds nothing. The holder
// writes its process id and program name into the file, so a program that has waited a few
// seconds can say whom it waits for.
//
// A thread that holds a directory's lock may take it again (a velcat command's save inside its
// session); it is let go when the last of these lets go. Other threads and other processes wait.
class CatalogueLock {
public:
    static constexpr const char* kLockFileName = ".pictures.xml.lock";

    // Who holds a lock, as its lock file says: pid 0 when it does not say.
    struct Holder {
        long pid = 0;
        std::string program;
        // "velcat (process 1234)", or "another program".
        std::string Describe() const;
    };

    // Asked after a few seconds of waiting and again every few seconds after: true to wait on.
    // `times` counts the calls of this wait, from 1.
    using WaitHandler =
        std::function<bool(const std::string& directory, const Holder& holder, int times)>;
    // The process-wide handler; empty restores the default, which asks through ShowPrompt
    // whether to wait until the holder is done.
    static void SetWaitHandler(WaitHandler handler);

    // How long Acquire waits at most before it says who holds the lock and gives up; unset (the
    // default) waits as long as the wait handler says.
    static void SetWaitLimit(std::optional<std::chrono::seconds> limit);
    static std::optional<std::chrono::seconds> GetWaitLimit();

    // Waits for the lock of the directory. GaveUp, with a message shown, when the wait was given
    // up or ran out, or when the lock cannot be taken: a lock file that is a link, a pipe or a
    // folder, one this process may not write, a file system without locks. Nothing is written
    // unlocked then. Neither held nor given up only in a folder this process may not write in,
    // where whatever would change the catalogue fails on its own and says why.
    static CatalogueLock Acquire(const std::string& directory);

    CatalogueLock() = default;
    CatalogueLock(CatalogueLock&& other) noexcept;
    CatalogueLock& operator=(CatalogueLock&& other) noexcept;
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;
    ~CatalogueLock();

    bool IsHeld() const { return m_bHeld; }
    bool GaveUp() const { return m_bGaveUp; }
    void Release();

    // The lock file of the directory.
    static std::string PathFor(const std::string& directory);
    // What the lock file of the directory says about its holder.
    static Holder ReadHolder(const std::string& directory);

private:
    bool m_bHeld = false;
    bool m_bGaveUp = false;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
};
