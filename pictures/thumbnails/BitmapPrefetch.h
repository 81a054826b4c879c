#pragma once

#include "pictures/imaging/RgbImage.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <new>
#include <stop_token>
#include <thread>
#include <vector>

// Runs a list of bitmap loads on worker threads ahead of the caller, who takes the bitmaps in
// the list's order: a contact sheet of thousands of pictures spent nearly all its time waiting
// on one thumbnail decode after another. At most `ahead` bitmaps wait beyond the last one
// taken, so memory stays bounded however long the list. A bitmap is the decoded pixels, or
// whatever the caller makes of them on the worker (the printer takes them in its own format).
template <class Bitmap = RgbImage> class BitmapPrefetch {
public:
    // Runs on a worker thread: may use nothing the caller's thread changes meanwhile.
    using Load = std::function<std::shared_ptr<const Bitmap>()>;

    BitmapPrefetch(std::vector<Load> loads, unsigned threads, std::size_t ahead)
        : m_loads(std::move(loads)), m_bitmaps(m_loads.size()), m_ready(m_loads.size(), false),
          m_ahead(std::max<std::size_t>(ahead, 1)) {
        const std::size_t count = std::min<std::size_t>(std::max(threads, 1u), m_loads.size());
        for (std::size_t i = 0; i < count; ++i)
            m_workers.emplace_back([this](std::stop_token stop) { Work(stop); });
    }
    ~BitmapPrefetch() {
        for (std::jthread& worker : m_workers)
            worker.request_stop();
        m_changed.notify_all();
        for (std::jthread& worker : m_workers)
            worker.join();
        // glibc keeps each worker's heap for that thread to use again: printing 10,000 pictures
        // left the window 60 MB larger for as long as it was open.
        ::malloc_trim(0);
    }
    BitmapPrefetch(const BitmapPrefetch&) = delete;
    BitmapPrefetch& operator=(const BitmapPrefetch&) = delete;

    // The bitmap of the load at the index, waiting for it; the indices are taken in order, each
    // once. nullptr when the load gave none or ran out of memory.
    std::shared_ptr<const Bitmap> Take(std::size_t index) {
        std::unique_lock lock(m_mutex);
        if (index >= m_loads.size())
            return nullptr;
        // Those before it are not waited for: the workers may go on to it and beyond.
        m_taken = std::max(m_taken, index);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_ready[index]; });
        m_taken = std::max(m_taken, index + 1);
        m_changed.notify_all();
        return std::move(m_bitmaps[index]);
    }

private:
    void Work(std::stop_token stop) {
        while (true) {
            std::size_t index = 0;
            {
                std::unique_lock lock(m_mutex);
                if (!m_changed.wait(lock, stop, [&] {
                        return m_next >= m_loads.size() || m_next < m_taken + m_ahead;
                    }))
                    return;
                if (stop.stop_requested() || m_next >= m_loads.size())
                    return;
                index = m_next++;
            }
            std::shared_ptr<const Bitmap> bitmap;
            try {
                bitmap = m_loads[index]();
            } catch (const std::bad_alloc&) {
                // Drawn as a picture without a thumbnail, as when it has none.
            }
            std::lock_guard lock(m_mutex);
            m_bitmaps[index] = std::move(bitmap);
            m_ready[index] = true;
            m_changed.notify_all();
        }
    }

    std::vector<Load> m_loads;
    std::vector<std::shared_ptr<const Bitmap>> m_bitmaps;
    std::vector<bool> m_ready;
    std::size_t m_ahead;
    std::size_t m_next = 0;  // the next load a worker starts
    std::size_t m_taken = 0; // the loads taken so far
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    // Last, so that they stop before the state they use goes.
    std::vector<std::jthread> m_workers;
};
