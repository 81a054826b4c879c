#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class CPicture;

// The worker threads that make thumbnails, and the order they take their jobs in: the jobs on
// screen first, then those a screen away, then the rest in the order they were queued. What a
// job does is the task's business; the scheduler only knows jobs by number. Thread-safe.
//
// Run gives the thumbnail work of a scan its serial face: pictures are handed on in their order,
// each after the messages its thumbnail work raised, so the user sees what a one-by-one scan
// would have shown, and the files written are the same (pictures that share thumbnail files
// are worked on in order).
class ThumbnailScheduler {
public:
    // Worker threads for a scan; 0 or less means one per processor core.
    static void SetJobs(int jobs);
    // The number of workers a scan uses now, at least 1.
    static int GetJobs();

    // Does one job; called on a worker thread.
    using Task = std::function<void(int job)>;
    // Called on the worker thread after each job is done.
    using Done = std::function<void(int job)>;

    // Background work runs at the lowest priority (nice 19), so it takes only the time nothing
    // else wants: with a worker on every core, a window that scrolled while thumbnails were made
    // waited up to 20 ms a step for a core. Work someone waits for, as velcat's, runs as usual.
    enum class Priority { Normal, Background };

    // `workers` threads (GetJobs() when 0 or less), started when the first job is queued.
    explicit ThumbnailScheduler(Task task, int workers = 0, Done done = {},
                                Priority priority = Priority::Normal);
    // Drops the queued jobs and waits for those under way, so no job is left half done.
    ~ThumbnailScheduler();
    ThumbnailScheduler(const ThumbnailScheduler&) = delete;
    ThumbnailScheduler& operator=(const ThumbnailScheduler&) = delete;

    // Queues the job behind the others, unless it is queued already. `after`: a job that must
    // be done before this one begins (both write the same files), or -1.
    void Add(int job, int after = -1);
    // The jobs now on screen and those a screen above and below them, each in the order to make
    // them: queued jobs among them are begun before any other, the visible ones first. Replaces
    // what was asked before.
    void Prioritise(std::vector<int> visible, std::vector<int> near);
    // True when the job was queued and is no longer; a job under way is waited for (false).
    // Either way the job is not under way on return, so its files may be touched.
    bool Withdraw(int job);
    // Drops every queued job; those under way are finished.
    void Stop();
    // Waits until no job is queued or under way.
    void WaitUntilIdle();
    // Waits up to the timeout until the job is done or will not be begun; true when it is.
    bool WaitFor(int job, std::chrono::milliseconds timeout);
    // The task ran for the job, and no job of that number was queued since.
    bool IsDone(int job) const;
    bool IsQueued(int job) const;

    struct Progress {
        int done = 0;  // jobs done since the scheduler was last idle
        int total = 0; // done, under way and queued
    };
    Progress GetProgress() const;
    bool IsIdle() const;

    // Brings every picture's thumbnails up to date on `jobs` workers (GetJobs() when 0) and
    // delivers the pictures in order, showing each text once per run. After a cancel the
    // pictures already begun are finished, the others are delivered without thumbnail work.
    // False when cancelled.
    // Called on the calling thread for each picture in order, once its thumbnails are done.
    using Deliver = std::function<void(int index)>;
    // Called on the calling thread after each delivery and regularly while the workers run, so
    // an interface can repaint; false cancels.
    using Monitor = std::function<bool(int done, int total)>;
    static bool Run(std::span<CPicture* const> pictures, const Deliver& deliver,
                    const Monitor& monitor = {}, int jobs = 0);

    // The same with other work in place of UpdateThumbnails (called on a worker thread).
    using Work = std::function<void(CPicture& picture)>;
    static bool Run(std::span<CPicture* const> pictures, const Deliver& deliver,
                    const Monitor& monitor, int jobs, const Work& work);

    // Calls the work for every index below `count` on GetJobs() threads and returns when all are
    // done; for quick work that says nothing, such as judging which thumbnails are fresh.
    static void ForEach(std::size_t count, const std::function<void(std::size_t index)>& work);
    // Judges every picture's thumbnails on every core, notes the fresh ones' list bitmaps on this
    // thread (the one that changes pictures) and gives the positions of the others, in order;
    // null entries are skipped. A warm folder then never goes through a scheduler's queue,
    // whose lock costs more than a fresh picture's stats.
    static std::vector<std::size_t> NoteFreshFindStale(std::span<CPicture* const> pictures);
    // For each picture, the position of the last one before it that writes the same thumbnail
    // files (a.jpg and a.gif), or -1: the work that must wait for it.
    static std::vector<int> EarlierWithSameFiles(std::span<CPicture* const> pictures);

private:
    enum class State { Queued, Running, Done };
    struct Job {
        State state = State::Queued;
        unsigned long long order = 0;
        int after = -1;
        // Queued again while under way: made once more when done.
        bool again = false;
    };

    void RunWorker(std::stop_token stop);
    // The next job to begin, or -1 when none may begin now. Called with the mutex held.
    int Pick();
    // The job itself, or the queued job it must wait for; -1 when that one is under way.
    int Runnable(int job) const;
    bool IsQueuedLocked(int job) const;
    void StartWorkers();

    const Task m_task;
    const Done m_done;
    const int m_nWorkers;
    const Priority m_priority;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::unordered_map<int, Job> m_jobs;
    // Queued jobs by the order they were queued in.
    std::set<std::pair<unsigned long long, int>> m_queue;
    std::vector<int> m_visible;
    std::vector<int> m_near;
    unsigned long long m_nNextOrder = 0;
    int m_nRunning = 0;
    int m_nDone = 0;
    // Last: the workers stop before anything they use is gone.
    std::vector<std::jthread> m_workers;
};
