/*
 * Checks that bitmaps loaded ahead on worker threads come back under their own index, that the
 * workers keep within the distance allowed, and that destruction stops them with work left. Each
 * test moves a list of loads into the prefetcher, then takes results by position. Counters shared
 * with the workers are atomic.
 */
#include "pictures/thumbnails/BitmapPrefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// One row of three bytes per pixel; the width doubles as a label that tells which load made the
// bitmap.
std::shared_ptr<const RgbImage> Bitmap(int width) {
    return std::make_shared<const RgbImage>(
        RgbImage{width, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 3)});
}

TEST(BitmapPrefetch, GivesEachLoadsBitmapInOrder) {
    std::vector<BitmapPrefetch<>::Load> loads;
    // Load i sits at index i - 1. Multiples of 7 give null, which must not shift their neighbours:
    // index 6 is null and index 7 has width 8.
    for (int i = 1; i <= 50; ++i)
        loads.push_back([i] { return i % 7 == 0 ? nullptr : Bitmap(i); });
    loads.push_back([]() -> std::shared_ptr<const RgbImage> { throw std::bad_alloc(); });
    BitmapPrefetch prefetch(std::move(loads), 4, 8);
    for (int i = 1; i <= 50; ++i) {
        const auto bitmap = prefetch.Take(static_cast<std::size_t>(i - 1));
        if (i % 7 == 0) {
            EXPECT_EQ(bitmap, nullptr) << i;
        } else {
            ASSERT_NE(bitmap, nullptr) << i;
            EXPECT_EQ(bitmap->width, i);
        }
    }
    // A load that ran out of memory gives no bitmap, as a picture without a thumbnail.
    EXPECT_EQ(prefetch.Take(50), nullptr);
    // There are 51 loads, so index 51 is past the end and gives null.
    EXPECT_EQ(prefetch.Take(51), nullptr);
}

TEST(BitmapPrefetch, RunsNoFurtherAheadThanAsked) {
    std::atomic<int> started{0};
    std::vector<BitmapPrefetch<>::Load> loads;
    for (int i = 0; i < 100; ++i)
        loads.push_back([&started] {
            ++started;
            return Bitmap(1);
        });
    BitmapPrefetch prefetch(std::move(loads), 4, 6);
    // The workers stop at six loads beyond the last taken, which none is here.
    while (started < 6)
        std::this_thread::yield();
    // The loop above proves only that six loads start. The pause gives a seventh time to show
    // itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(started, 6);
    // Two taken moves the limit from 6 to 8.
    prefetch.Take(0);
    prefetch.Take(1);
    while (started < 8)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(started, 8);
    // Taking one further on lets the workers reach it.
    EXPECT_NE(prefetch.Take(40), nullptr);
}

TEST(BitmapPrefetch, StopsWithLoadsLeft) {
    std::atomic<int> started{0};
    std::vector<BitmapPrefetch<>::Load> loads(1000, [&started] {
        ++started;
        return Bitmap(1);
    });
    {
        BitmapPrefetch prefetch(std::move(loads), 3, 4);
        prefetch.Take(0);
    }
    // The workers have ended with the scope. One load taken and four ahead allow at most five
    // starts.
    EXPECT_LE(started, 5);
}

} // namespace
