/*
 * Runs numbered jobs on a fixed set of threads and lets callers wait for, reorder or drop them.
 * Add enters a job in m_jobs and m_queue; a worker picks one under the mutex, runs the task
 * without it, then marks the job done or queues it again. A job in m_queue is also in m_jobs as
 * Queued, and both must change together. Workers and callers wait on the same condition variable.
 * Run builds on this to hand pictures back in order, while ForEach uses plain threads and no
 * queue.
 */
#include "catalogue/thumbnails/ThumbnailScheduler.h"

#include "catalogue/questions/OnceShownMessages.h"
#include "catalogue/questions/PromptRecorder.h"
#include "framework/Prompt.h"
#include "pictures/CPicture.h"
#include "pictures/imaging/PixelBudget.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// How often a waiting scan lets the interface repaint.
constexpr auto kMonitorInterval = std::chrono::milliseconds(40);

std::atomic<int> g_nJobs{0};

} // namespace

void ThumbnailScheduler::SetJobs(int jobs) {
    g_nJobs.store(jobs);
}

int ThumbnailScheduler::GetJobs() {
    const int jobs = g_nJobs.load();
    if (jobs > 0)
        return jobs;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

ThumbnailScheduler::ThumbnailScheduler(Task task, int workers, Done done, Priority priority)
    : m_task(std::move(task)), m_done(std::move(done)),
      m_nWorkers(workers > 0 ? workers : GetJobs()), m_priority(priority) {}

ThumbnailScheduler::~ThumbnailScheduler() {
    Stop();
    // All are asked to stop before the first is joined, so they finish side by side; clear() then
    // joins them.
    for (std::jthread& worker : m_workers)
        worker.request_stop();
    m_workers.clear();
}

void ThumbnailScheduler::StartWorkers() {
    if (!m_workers.empty())
        return;
    m_workers.reserve(static_cast<std::size_t>(m_nWorkers));
    for (int i = 0; i < m_nWorkers; ++i)
        m_workers.emplace_back([this](std::stop_token stop) { RunWorker(stop); });
}

void ThumbnailScheduler::Add(int job, int after) {
    {
        const std::lock_guard lock(m_mutex);
        // An idle scheduler starts a new count, so progress covers the present batch only.
        if (m_queue.empty() && m_nRunning == 0)
            m_nDone = 0;
        Job& entry = m_jobs[job];
        // A new entry also starts out as Queued, so the queue itself tells whether the job is
        // really waiting.
        if (entry.state == State::Queued && m_queue.contains({entry.order, job}))
            return;
        if (entry.state == State::Running) {
            // Its files may have changed since it began: it is made once more when done.
            entry.again = true;
            return;
        }
        entry.state = State::Queued;
        entry.order = m_nNextOrder++;
        entry.after = after;
        m_queue.emplace(entry.order, job);
        StartWorkers();
    }
    m_changed.notify_one();
}

void ThumbnailScheduler::Prioritise(std::vector<int> visible, std::vector<int> near) {
    // No worker needs waking: one that is waiting found nothing in the whole queue that may begin,
    // and a new order does not change that.
    const std::lock_guard lock(m_mutex);
    m_visible = std::move(visible);
    m_near = std::move(near);
}

bool ThumbnailScheduler::Withdraw(int job) {
    std::unique_lock lock(m_mutex);
    const auto it = m_jobs.find(job);
    if (it == m_jobs.end())
        return false;
    if (it->second.state == State::Queued) {
        m_queue.erase({it->second.order, job});
        m_jobs.erase(it);
        lock.unlock();
        // A job waiting for this one may begin now.
        m_changed.notify_all();
        return true;
    }
    // Without this the worker could queue the job again, and it might be under way once more after
    // the return.
    it->second.again = false;
    m_changed.wait(lock, [&] {
        const auto now = m_jobs.find(job);
        return now == m_jobs.end() || now->second.state != State::Running;
    });
    return false;
}

void ThumbnailScheduler::Stop() {
    {
        const std::lock_guard lock(m_mutex);
        // Dropped jobs leave m_jobs too, which makes WaitFor return true and IsDone false for
        // them.
        for (const auto& [order, job] : m_queue)
            m_jobs.erase(job);
        m_queue.clear();
        for (auto& [job, entry] : m_jobs)
            entry.again = false;
        m_visible.clear();
        m_near.clear();
    }
    m_changed.notify_all();
}

void ThumbnailScheduler::WaitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.empty() && m_nRunning == 0; });
}

bool ThumbnailScheduler::WaitFor(int job, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        const auto it = m_jobs.find(job);
        return it == m_jobs.end() || it->second.state == State::Done;
    });
}

bool ThumbnailScheduler::IsDone(int job) const {
    const std::lock_guard lock(m_mutex);
    const auto it = m_jobs.find(job);
    return it != m_jobs.end() && it->second.state == State::Done;
}

bool ThumbnailScheduler::IsQueued(int job) const {
    const std::lock_guard lock(m_mutex);
    return IsQueuedLocked(job);
}

bool ThumbnailScheduler::IsQueuedLocked(int job) const {
    const auto it = m_jobs.find(job);
    return it != m_jobs.end() && it->second.state == State::Queued;
}

ThumbnailScheduler::Progress ThumbnailScheduler::GetProgress() const {
    const std::lock_guard lock(m_mutex);
    // With 3 done, 2 under way and 5 queued this gives 3 of 10. A job made twice counts twice.
    return {m_nDone, m_nDone + m_nRunning + static_cast<int>(m_queue.size())};
}

bool ThumbnailScheduler::IsIdle() const {
    const std::lock_guard lock(m_mutex);
    return m_queue.empty() && m_nRunning == 0;
}

// Follows the chain of predecessors: if 7 waits for 4 and 4 for 1, all queued, the answer is 1.
// The chain must not form a circle, or the loop would not end. A predecessor that was dropped or
// withdrawn no longer blocks.
int ThumbnailScheduler::Runnable(int job) const {
    for (;;) {
        const int after = m_jobs.at(job).after;
        const auto it = after >= 0 ? m_jobs.find(after) : m_jobs.end();
        if (it == m_jobs.end() || it->second.state == State::Done)
            return job;
        if (it->second.state == State::Running)
            return -1;
        // The earlier picture of the same files goes first, whatever its place in the queue.
        job = after;
    }
}

int ThumbnailScheduler::Pick() {
    for (std::vector<int>* first : {&m_visible, &m_near}) {
        // What was begun or dropped stays at the front only until the next pick.
        const auto settled =
            std::ranges::find_if(*first, [&](int job) { return IsQueuedLocked(job); });
        // With {4, 7, 9}, where 4 is under way and 7 is queued, {7, 9} remains. A list with
        // nothing queued becomes empty.
        first->erase(first->begin(), settled);
        for (const int job : *first) {
            if (!IsQueuedLocked(job))
                continue;
            if (const int runnable = Runnable(job); runnable >= 0)
                return runnable;
        }
    }
    for (const auto& [order, job] : m_queue) {
        if (const int runnable = Runnable(job); runnable >= 0)
            return runnable;
    }
    return -1;
}

void ThumbnailScheduler::RunWorker(std::stop_token stop) {
    // Linux keeps a nice value per thread; a refusal leaves the worker as it was.
    if (m_priority == Priority::Background) {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        PixelBudget::MarkBackgroundThread();
    }
    for (;;) {
        int job = -1;
        {
            std::unique_lock lock(m_mutex);
            // Pick is the wait condition and may run many times, so it leaves job states alone;
            // the worker takes the job below, under the same lock.
            m_changed.wait(lock, stop, [&] {
                job = Pick();
                return job >= 0;
            });
            // A stop request wins over a job just picked, which is still in the queue.
            if (stop.stop_requested())
                return;
            Job& entry = m_jobs.at(job);
            m_queue.erase({entry.order, job});
            entry.state = State::Running;
            ++m_nRunning;
        }
        // Run without the mutex, so other jobs can be queued, picked and finished meanwhile. The
        // entry stays in m_jobs, as Stop and Withdraw erase only queued ones.
        m_task(job);
        {
            const std::lock_guard lock(m_mutex);
            --m_nRunning;
            ++m_nDone;
            Job& entry = m_jobs.at(job);
            if (entry.again) {
                entry.again = false;
                entry.state = State::Queued;
                entry.order = m_nNextOrder++;
                m_queue.emplace(entry.order, job);
            } else {
                entry.state = State::Done;
            }
        }
        // All are woken, because workers held up by this job, WaitFor, Withdraw and WaitUntilIdle
        // share this variable.
        m_changed.notify_all();
        if (m_done)
            m_done(job);
    }
}

bool ThumbnailScheduler::Run(std::span<CPicture* const> pictures, const Deliver& deliver,
                             const Monitor& monitor, int jobs) {
    return Run(pictures, deliver, monitor, jobs,
               [](CPicture& picture) { picture.UpdateThumbnails(); });
}

bool ThumbnailScheduler::Run(std::span<CPicture* const> pictures, const Deliver& deliver,
                             const Monitor& monitor, int jobs, const Work& work) {
    const int total = static_cast<int>(pictures.size());
    if (total == 0)
        return true;
    // One recorder per picture, sized up front so that workers write to separate elements without
    // a lock. Declared before the scheduler, so it outlives the workers.
    std::vector<PromptRecorder> messages(pictures.size());
    ThumbnailScheduler scheduler(
        [&](int index) {
            const auto slot = static_cast<std::size_t>(index);
            const ScopedThreadPrompt scope(messages[slot]);
            work(*pictures[slot]);
        },
        std::min(jobs > 0 ? jobs : GetJobs(), total));
    // Pictures writing the same thumbnail files (a.jpg and a.gif) are made in their order.
    const std::vector<int> earlier = EarlierWithSameFiles(pictures);
    // Queued in index order, since a predecessor not yet in m_jobs would count as no obstacle.
    for (int index = 0; index < total; ++index)
        scheduler.Add(index, earlier[static_cast<std::size_t>(index)]);

    bool cancelled = false;
    int done = 0;
    // Once cancelled, the monitor is not asked again. A refusal after the last delivery still
    // makes Run return false.
    const auto goOn = [&] {
        if (!cancelled && monitor && !monitor(done, total))
            cancelled = true;
        return !cancelled;
    };
    OnceShownMessages shown;
    for (int index = 0; index < total; ++index) {
        // After a cancel the wait ends at once for dropped pictures, and only those under way hold
        // up delivery.
        while (!scheduler.WaitFor(index, kMonitorInterval)) {
            if (!goOn())
                scheduler.Stop();
        }
        if (scheduler.IsDone(index))
            messages[static_cast<std::size_t>(index)].Replay(shown);
        deliver(index);
        ++done;
        if (!goOn())
            scheduler.Stop();
    }
    return !cancelled;
}

void ThumbnailScheduler::ForEach(std::size_t count,
                                 const std::function<void(std::size_t index)>& work) {
    // Small steps from one counter: a folder whose pictures are slow to reach (a network share)
    // keeps every thread busy to the end.
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t index = next++; index < count; index = next++)
            work(index);
    };
    // The calling thread works too: 8 jobs and 3 indices start 2 extra threads, and a count of 0
    // starts none.
    const auto threads = std::min<std::size_t>(static_cast<std::size_t>(GetJobs()), count);
    std::vector<std::jthread> workers;
    for (std::size_t i = 1; i < threads; ++i)
        workers.emplace_back(run);
    // The extra threads are joined when the vector goes out of scope, before the counter they
    // share is gone.
    run();
}

std::vector<std::size_t>
ThumbnailScheduler::NoteFreshFindStale(std::span<CPicture* const> pictures) {
    // Not vector<bool>, which packs its elements into shared words: threads writing neighbouring
    // ones would race.
    std::vector<char> fresh(pictures.size(), 0);
    ForEach(fresh.size(), [&](std::size_t index) {
        fresh[index] = pictures[index] && pictures[index]->AreThumbnailsFresh() ? 1 : 0;
    });
    std::vector<std::size_t> stale;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        CPicture* picture = pictures[index];
        if (!picture)
            continue;
        if (fresh[index])
            picture->NoteListBitmap(picture->GetThumbFullPath(CPicture::kThumb100));
        else
            stale.push_back(index);
    }
    return stale;
}

std::vector<int> ThumbnailScheduler::EarlierWithSameFiles(std::span<CPicture* const> pictures) {
    // Entries must not be null here. If a.jpg, a.gif and a.png share a path, the result is {-1, 0,
    // 1}: each waits for the one just before it, so their work runs as a chain.
    std::vector<int> earlier(pictures.size(), -1);
    std::unordered_map<std::string, int> lastWithName;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const auto [it, inserted] = lastWithName.try_emplace(
            pictures[index]->GetThumbFullPath(CPicture::kThumb100), static_cast<int>(index));
        if (!inserted) {
            earlier[index] = it->second;
            it->second = static_cast<int>(index);
        }
    }
    return earlier;
}
