#pragma once

#include "pictures/RgbImage.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

// Runs a list of bitmap loads on worker threads ahead of the caller, who takes the bitmaps in
// the list's order: a contact sheet of thousands of pictures spent nearly all its time waiting
// on one thumbnail decode after another. At most `ahead` bitmaps wait beyond the last one
// taken, so memory stays bounded however long the list.
class BitmapPrefetch {
public:
    // Runs on a worker thread: may use nothing the caller's thread changes meanwhile.
    using Load = std::function<std::shared_ptr<const RgbImage>()>;

    BitmapPrefetch(std::vector<Load> loads, unsigned threads, std::size_t ahead);
    ~BitmapPrefetch();
    BitmapPrefetch(const BitmapPrefetch&) = delete;
    BitmapPrefetch& operator=(const BitmapPrefetch&) = delete;

    // The bitmap of the load at the index, waiting for it; the indices are taken in order, each
    // once. nullptr when the load gave none or ran out of memory.
    std::shared_ptr<const RgbImage> Take(std::size_t index);

private:
    void Work(std::stop_token stop);

    std::vector<Load> m_loads;
    std::vector<std::shared_ptr<const RgbImage>> m_bitmaps;
    std::vector<bool> m_ready;
    std::size_t m_ahead;
    std::size_t m_next = 0;  // the next load a worker starts
    std::size_t m_taken = 0; // the loads taken so far
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    // Last, so that they stop before the state they use goes.
    std::vector<std::jthread> m_workers;
};
