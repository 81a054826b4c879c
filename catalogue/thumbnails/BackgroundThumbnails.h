#pragma once

#include "catalogue/questions/PromptRecorder.h"
#include "catalogue/thumbnails/ThumbnailScheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CPicture;

// The thumbnails of an open catalogue, made behind its list. Pictures whose thumbnails are
// missing or stale are queued by slot and made on ThumbnailScheduler's workers, the ones on
// screen first. Each is made on a record of its own, built from the picture's names as they
// were when it was queued, so a worker never shares a picture with the interface thread. The
// interface thread takes what was made, and once the work has ended the messages it raised, in
// slot order, each text once, as a scan would have shown them. Thread-safe.
class BackgroundThumbnails {
public:
    // What a worker needs to make a picture's thumbnails.
    struct Job {
        std::string fullPath;
        bool storedByImageName = false;
    };
    // Makes the job's thumbnails on a worker thread, its prompts recorded; returns the file the
    // list bitmap now comes from, or an empty string when none was made.
    using Maker = std::function<std::string(const Job& job)>;
    // UpdateThumbnails on a record of the job's own.
    static std::string MakeThumbnails(const Job& job);

    // `news` is called on a worker thread after each picture is made.
    explicit BackgroundThumbnails(std::function<void()> news, Maker maker = MakeThumbnails,
                                  int workers = 0);
    // Drops what is queued and waits for the pictures under way: nothing is left half written.
    ~BackgroundThumbnails();
    BackgroundThumbnails(const BackgroundThumbnails&) = delete;
    BackgroundThumbnails& operator=(const BackgroundThumbnails&) = delete;

    // Queues the picture of the slot as it is named now, behind the others. `after`: the slot
    // of a picture writing the same thumbnail files, made first, or -1.
    void Queue(int slot, const CPicture& picture, int after = -1);
    // True when the slot was queued and is no longer; a picture under way is waited for.
    bool Withdraw(int slot);
    bool IsQueued(int slot) const;
    // The slots on screen and a screen around them, in the order to make them.
    void Prioritise(std::vector<int> visible, std::vector<int> near);
    // Drops what is queued; the pictures under way are finished and what is made stays made.
    void Stop();
    // Stop, then waits for the pictures under way and forgets what they made and said.
    void Cancel();
    void WaitUntilIdle();
    bool IsIdle() const;
    ThumbnailScheduler::Progress GetProgress() const;

    struct Made {
        int slot = -1;
        std::string listBitmapPath;
    };
    // The pictures made since the last call, in the order they were done.
    std::vector<Made> TakeMade();
    bool HasMessages() const;
    // Shows the messages of the pictures made since the last call, in slot order, each text
    // once; for the interface thread once the work has ended.
    void ShowMessages();

private:
    void Make(int slot);

    const std::function<void()> m_news;
    const Maker m_maker;
    mutable std::mutex m_mutex;
    std::unordered_map<int, Job> m_jobs;
    std::vector<Made> m_made;
    std::map<int, PromptRecorder> m_messages;
    // Last: its workers stop before anything they use is gone.
    std::unique_ptr<ThumbnailScheduler> m_pScheduler;
};
