#include "catalogue/thumbnails/ThumbnailScheduler.h"
#include "support/TestRows.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A fake thumbnail maker that lets each job through only when the test says so, and notes the
// order the jobs began and ended in.
class Turnstile {
public:
    // The scheduler's task.
    void Pass(int job) {
        std::unique_lock lock(m_mutex);
        m_started.push_back(job);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_bOpen || m_permitted.contains(job); });
        m_ended.push_back(job);
        m_changed.notify_all();
    }
    void Permit(int job) {
        const std::lock_guard lock(m_mutex);
        m_permitted.insert(job);
        m_changed.notify_all();
    }
    // Every job goes through from now on.
    void Open() {
        const std::lock_guard lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }
    // Waits until `count` jobs have begun (a second at most); the jobs begun.
    std::vector<int> WaitForStarted(std::size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 1s, [&] { return m_started.size() >= count; });
        return m_started;
    }
    std::vector<int> Started() {
        const std::lock_guard lock(m_mutex);
        return m_started;
    }
    std::vector<int> Ended() {
        const std::lock_guard lock(m_mutex);
        return m_ended;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_started;
    std::vector<int> m_ended;
    std::set<int> m_permitted;
    bool m_bOpen = false;
};

// Opens the turnstile as a test ends, however it ends, so the scheduler can stop its workers.
struct OpenAtEnd {
    Turnstile& turnstile;
    ~OpenAtEnd() { turnstile.Open(); }
};

// Lets the jobs through one by one, each once it has begun, and returns the order they began in.
std::vector<int> LetThrough(Turnstile& turnstile, std::size_t count) {
    std::vector<int> started;
    for (std::size_t begun = 1; begun <= count; ++begun) {
        started = turnstile.WaitForStarted(begun);
        if (started.size() < begun)
            break;
        turnstile.Permit(started.back());
    }
    return started;
}

struct OrderCase {
    const char* name;
    std::vector<int> visible;
    std::vector<int> near;
    std::vector<int> expected;
};

class ThumbnailOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(ThumbnailOrder, ScreenFirstThenAScreenAroundThenTheRestAsQueued) {
    const OrderCase& row = GetParam();
    Turnstile turnstile;
    ThumbnailScheduler scheduler([&](int job) { turnstile.Pass(job); }, 1);
    const OpenAtEnd open{turnstile};
    for (int job = 0; job < 10; ++job)
        scheduler.Add(job);
    // The one worker holds the first job while the list reports its screen.
    ASSERT_EQ(turnstile.WaitForStarted(1), std::vector<int>{0});
    scheduler.Prioritise(row.visible, row.near);
    EXPECT_EQ(LetThrough(turnstile, 10), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailOrder,
    testing::Values(
        OrderCase{"NothingReported", {}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        OrderCase{"ScreenInItsOrder", {7, 5}, {}, {0, 7, 5, 1, 2, 3, 4, 6, 8, 9}},
        OrderCase{"ThenAScreenAround", {7}, {9, 2}, {0, 7, 9, 2, 1, 3, 4, 5, 6, 8}},
        OrderCase{"DoneAndRepeatedOnesPassedOver", {0, 3}, {3, 4}, {0, 3, 4, 1, 2, 5, 6, 7, 8, 9}},
        OrderCase{"UnknownJobsIgnored", {42}, {-1, 6}, {0, 6, 1, 2, 3, 4, 5, 7, 8, 9}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(ThumbnailScheduler, ScrollingReordersWhatIsStillWaiting) {
    Turnstile turnstile;
    ThumbnailScheduler scheduler([&](int job) { turnstile.Pass(job); }, 1);
    const OpenAtEnd open{turnstile};
    for (int job = 0; job < 12; ++job)
        scheduler.Add(job);
    ASSERT_EQ(turnstile.WaitForStarted(1).size(), 1u);
    scheduler.Prioritise({8, 9}, {10});
    turnstile.Permit(0);
    ASSERT_EQ(turnstile.WaitForStarted(2).back(), 8);
    // The user scrolls back up before 9 and 10 were begun: the new screen comes first, and what
    // scrolled away waits its turn in the list order.
    scheduler.Prioritise({3, 2}, {});
    turnstile.Permit(8);
    const std::vector<int> order = LetThrough(turnstile, 12);
    EXPECT_EQ(order, (std::vector<int>{0, 8, 3, 2, 1, 4, 5, 6, 7, 9, 10, 11}));
}

TEST(ThumbnailScheduler, WithdrawTakesAQueuedJobOutAndWaitsForOneUnderWay) {
    Turnstile turnstile;
    ThumbnailScheduler scheduler([&](int job) { turnstile.Pass(job); }, 1);
    const OpenAtEnd open{turnstile};
    for (int job = 0; job < 4; ++job)
        scheduler.Add(job);
    ASSERT_EQ(turnstile.WaitForStarted(1), std::vector<int>{0});

    EXPECT_TRUE(scheduler.Withdraw(2));
    EXPECT_FALSE(scheduler.IsQueued(2));
    // Job 0 is under way: withdrawing it returns only once it is done.
    std::jthread release([&] {
        std::this_thread::sleep_for(50ms);
        turnstile.Permit(0);
    });
    EXPECT_FALSE(scheduler.Withdraw(0));
    EXPECT_EQ(turnstile.Ended(), std::vector<int>{0});

    turnstile.Open();
    scheduler.WaitUntilIdle();
    EXPECT_EQ(turnstile.Started(), (std::vector<int>{0, 1, 3}));
    EXPECT_FALSE(scheduler.Withdraw(3));
}

TEST(ThumbnailScheduler, JobsWritingTheSameFilesRunInTheirOrder) {
    Turnstile turnstile;
    ThumbnailScheduler scheduler([&](int job) { turnstile.Pass(job); }, 2);
    const OpenAtEnd open{turnstile};
    // The later picture is on screen, but the earlier one of the same files goes first, and the
    // other worker takes something else meanwhile.
    scheduler.Prioritise({1}, {});
    scheduler.Add(0);
    scheduler.Add(1, 0);
    scheduler.Add(2);
    std::vector<int> started = turnstile.WaitForStarted(2);
    std::ranges::sort(started);
    EXPECT_EQ(started, (std::vector<int>{0, 2}));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(turnstile.Started().size(), 2u);
    turnstile.Permit(0);
    EXPECT_EQ(turnstile.WaitForStarted(3).back(), 1);
}

TEST(ThumbnailScheduler, StopDropsTheQueuedAndFinishesWhatIsUnderWay) {
    Turnstile turnstile;
    ThumbnailScheduler scheduler([&](int job) { turnstile.Pass(job); }, 1);
    const OpenAtEnd open{turnstile};
    for (int job = 0; job < 5; ++job)
        scheduler.Add(job);
    turnstile.Permit(0);
    ASSERT_EQ(turnstile.WaitForStarted(2).size(), 2u);
    EXPECT_EQ(scheduler.GetProgress().done, 1);
    EXPECT_EQ(scheduler.GetProgress().total, 5);
    scheduler.Stop();
    EXPECT_EQ(scheduler.GetProgress().total, 2);
    EXPECT_FALSE(scheduler.IsIdle());
    turnstile.Open();
    scheduler.WaitUntilIdle();
    EXPECT_EQ(turnstile.Ended(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(scheduler.IsDone(0));
    EXPECT_FALSE(scheduler.IsDone(2));
    // New work counts from nothing again.
    scheduler.Add(3);
    scheduler.WaitUntilIdle();
    EXPECT_EQ(scheduler.GetProgress().done, 1);
    EXPECT_EQ(scheduler.GetProgress().total, 1);
}

} // namespace
