#include "pictures/BitmapPrefetch.h"

#include <algorithm>
#include <malloc.h>
#include <new>

BitmapPrefetch::BitmapPrefetch(std::vector<Load> loads, unsigned threads, std::size_t ahead)
    : m_loads(std::move(loads)), m_bitmaps(m_loads.size()), m_ready(m_loads.size(), false),
      m_ahead(std::max<std::size_t>(ahead, 1)) {
    const std::size_t count = std::min<std::size_t>(std::max(threads, 1u), m_loads.size());
    for (std::size_t i = 0; i < count; ++i)
        m_workers.emplace_back([this](std::stop_token stop) { Work(stop); });
}

BitmapPrefetch::~BitmapPrefetch() {
    for (std::jthread& worker : m_workers)
        worker.request_stop();
    m_changed.notify_all();
    for (std::jthread& worker : m_workers)
        worker.join();
    // glibc keeps each worker's heap for that thread to use again: printing 10,000 pictures left
    // the window 60 MB larger for as long as it was open.
    ::malloc_trim(0);
}

std::shared_ptr<const RgbImage> BitmapPrefetch::Take(std::size_t index) {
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

void BitmapPrefetch::Work(std::stop_token stop) {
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
        std::shared_ptr<const RgbImage> bitmap;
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
