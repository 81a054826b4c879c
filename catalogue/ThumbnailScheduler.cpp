/*
 * Runs thumbnail work for a set of pictures on several threads while the calling thread hands the
 * results on in the pictures' own order. Workers claim indexes from a shared counter; the caller
 * waits for each index in turn, replays the prompts recorded for it and delivers it. While waiting
 * it keeps calling the monitor, whose refusal stops further claims. One mutex and one condition
 * variable guard the counter, the stop flag and the done flags.
 */
#include "catalogue/ThumbnailScheduler.h"

#include "catalogue/OnceShownMessages.h"
#include "catalogue/PromptRecorder.h"
#include "framework/Prompt.h"
#include "pictures/CPicture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// How often a waiting scan lets the interface repaint.
constexpr auto kMonitorInterval = std::chrono::milliseconds(40);

std::atomic<int> g_nJobs{0};

struct Job {
    PromptRecorder messages;
    // The earlier picture writing the same thumbnail files (a.jpg and a.gif), or -1.
    int previous = -1;
    bool done = false;
};

class ScanRun {
public:
    // Links each picture to the last earlier one with the same thumbnail path. If pictures 0, 3
    // and 5 share a path, their previous values are -1, 0 and 3, so they run one after another and
    // the files are never written by two workers at once.
    explicit ScanRun(std::span<CPicture* const> pictures, const ThumbnailScheduler::Work& work)
        : m_pictures(pictures), m_work(work), m_jobs(pictures.size()) {
        std::unordered_map<std::string, int> lastWithName;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            auto [it, inserted] = lastWithName.try_emplace(
                pictures[i]->GetThumbFullPath(CPicture::kThumb100), static_cast<int>(i));
            if (!inserted) {
                m_jobs[i].previous = it->second;
                it->second = static_cast<int>(i);
            }
        }
    }

    void Work() {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                // A stop only ends the claiming: a picture already claimed is still worked, even
                // one waiting for its predecessor.
                if (m_bStop || m_nNext >= m_jobs.size())
                    return;
                index = m_nNext++;
                // Claimed in order, so the earlier picture is under way and never waits on this.
                const int previous = m_jobs[index].previous;
                if (previous >= 0)
                    m_changed.wait(lock, [&] { return m_jobs[previous].done; });
            }
            {
                // Prompts raised on this thread go to the picture's own recorder for the length of
                // the scope. The mutex is not held here, so the workers run side by side.
                const ScopedThreadPrompt scope(m_jobs[index].messages);
                m_work(*m_pictures[index]);
            }
            {
                const std::lock_guard lock(m_mutex);
                m_jobs[index].done = true;
            }
            // Workers waiting for a predecessor and the delivering thread share this condition
            // variable, so waking just one could wake the wrong one.
            m_changed.notify_all();
        }
    }

    // Waits on the calling thread until the picture is done, or will never be begun; true when
    // its thumbnail work ran.
    bool WaitFor(std::size_t index, const std::function<bool()>& goOn) {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                const auto settled = [&] {
                    // After a stop, an index at or past m_nNext will never be claimed; a lower one
                    // is under way and still has to be waited for.
                    return m_jobs[index].done || (m_bStop && index >= m_nNext);
                };
                if (m_changed.wait_for(lock, kMonitorInterval, settled))
                    return m_jobs[index].done;
            }
            // Called with the mutex released, since it runs the caller's monitor and Stop takes
            // the same mutex.
            if (!goOn())
                Stop();
        }
    }

    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_changed.notify_all();
    }

    // Takes no lock: read it only after WaitFor has returned true, when the worker has finished
    // writing to the recorder.
    const PromptRecorder& MessagesOf(std::size_t index) const { return m_jobs[index].messages; }

private:
    std::span<CPicture* const> m_pictures;
    const ThumbnailScheduler::Work& m_work;
    std::vector<Job> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_nNext = 0;
    bool m_bStop = false;
};

} // namespace

void ThumbnailScheduler::SetJobs(int jobs) {
    g_nJobs.store(jobs);
}

int ThumbnailScheduler::GetJobs() {
    const int jobs = g_nJobs.load();
    if (jobs > 0)
        return jobs;
    // hardware_concurrency may return 0 when the count is unknown, hence at least one.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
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
    ScanRun run(pictures, work);
    const int workers = std::min(jobs > 0 ? jobs : GetJobs(), total);
    // Declared after run, so the threads are joined before the ScanRun they use is destroyed.
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&run] { run.Work(); });

    bool cancelled = false;
    int done = 0;
    const auto goOn = [&] {
        // Once the monitor has refused, it isn't asked again.
        if (!cancelled && monitor && !monitor(done, total))
            cancelled = true;
        return !cancelled;
    };
    OnceShownMessages shown;
    for (int index = 0; index < total; ++index) {
        const auto slot = static_cast<std::size_t>(index);
        if (run.WaitFor(slot, goOn))
            run.MessagesOf(slot).Replay(shown);
        // Every index is delivered, also after a cancel, when the thumbnail work for it may never
        // have run.
        deliver(index);
        ++done;
        if (!goOn())
            run.Stop();
    }
    return !cancelled;
}
