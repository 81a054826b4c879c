#include "pictures/imaging/PixelBudget.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace {

// How long a decode waits for pixels that nobody at work holds before it gives up.
constexpr auto kPatience = std::chrono::seconds(3);

std::mutex g_mutex;
std::condition_variable g_released;
std::int64_t g_total = 250'000'000;
std::int64_t g_inUse = 0;
std::int64_t g_backgroundTotal = 100'000'000;
std::int64_t g_backgroundInUse = 0;
thread_local bool t_background = false;
std::uint64_t g_releases = 0;
// What each thread holds, so that a thread never waits for pixels only it could give back.
std::map<std::thread::id, std::int64_t> g_heldBy;
// The threads at work on a picture (how deep in AtWork scopes), and those waiting for room.
std::map<std::thread::id, int> g_atWork;
std::set<std::thread::id> g_waiting;
// Counts the threads that began to wait, so that the waiting look again at who can give back.
std::uint64_t g_waits = 0;

} // namespace

PixelBudget::Reservation::Reservation(Reservation&& other) noexcept
    : m_pixels(std::exchange(other.m_pixels, 0)), m_owner(other.m_owner),
      m_background(other.m_background) {}

PixelBudget::Reservation& PixelBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        Release();
        m_pixels = std::exchange(other.m_pixels, 0);
        m_owner = other.m_owner;
        m_background = other.m_background;
    }
    return *this;
}

PixelBudget::Reservation::~Reservation() {
    Release();
}

void PixelBudget::Reservation::Release() {
    if (m_pixels == 0)
        return;
    {
        const std::lock_guard guard(g_mutex);
        g_inUse -= m_pixels;
        if (m_background)
            g_backgroundInUse -= m_pixels;
        // Counted against the thread that reserved them, wherever the picture is let go of.
        const auto held = g_heldBy.find(m_owner);
        if (held != g_heldBy.end() && (held->second -= m_pixels) <= 0)
            g_heldBy.erase(held);
        ++g_releases;
    }
    m_pixels = 0;
    g_released.notify_all();
}

void PixelBudget::SetTotal(std::int64_t pixels) {
    {
        const std::lock_guard guard(g_mutex);
        g_total = pixels;
    }
    g_released.notify_all();
}

std::int64_t PixelBudget::GetTotal() {
    const std::lock_guard guard(g_mutex);
    return g_total;
}

void PixelBudget::SetBackgroundTotal(std::int64_t pixels) {
    {
        const std::lock_guard guard(g_mutex);
        g_backgroundTotal = pixels;
    }
    g_released.notify_all();
}

void PixelBudget::MarkBackgroundThread() {
    t_background = true;
}

PixelBudget::AtWork::AtWork() {
    const std::lock_guard guard(g_mutex);
    ++g_atWork[std::this_thread::get_id()];
}

PixelBudget::AtWork::~AtWork() {
    const std::lock_guard guard(g_mutex);
    const auto self = g_atWork.find(std::this_thread::get_id());
    if (--self->second == 0)
        g_atWork.erase(self);
}

PixelBudget::Others PixelBudget::WhatOthersDo(std::thread::id self) {
    bool holders = false;
    bool allWaiting = true;
    bool someAtWork = false;
    for (const auto& [thread, pixels] : g_heldBy) {
        if (thread == self || pixels <= 0)
            continue;
        holders = true;
        const bool waiting = g_waiting.count(thread) > 0;
        allWaiting = allWaiting && waiting;
        someAtWork = someAtWork || (!waiting && g_atWork.count(thread) > 0);
    }
    if (!holders)
        return Others::HoldNothing;
    if (allWaiting)
        return Others::AllWaiting;
    return someAtWork ? Others::SomeAtWork : Others::NoneAtWork;
}

std::optional<PixelBudget::Reservation> PixelBudget::TakeIfFree(std::int64_t pixels) {
    if (g_inUse + pixels > g_total)
        return std::nullopt;
    if (t_background && g_backgroundInUse > 0 && g_backgroundInUse + pixels > g_backgroundTotal)
        return std::nullopt;
    g_inUse += pixels;
    if (t_background)
        g_backgroundInUse += pixels;
    const std::thread::id self = std::this_thread::get_id();
    g_heldBy[self] += pixels;
    return Reservation(pixels, self, t_background);
}

std::int64_t PixelBudget::GetInUse() {
    const std::lock_guard guard(g_mutex);
    return g_inUse;
}

std::optional<PixelBudget::Reservation> PixelBudget::Reserve(std::int64_t pixels) {
    std::unique_lock lock(g_mutex);
    if (pixels <= 0 || pixels > g_total)
        return std::nullopt;
    const std::thread::id self = std::this_thread::get_id();
    // Counted as waiting from the first wait to the answer, so that the others' look at who can
    // still give back is right between its wake-ups.
    struct Waiting {
        std::thread::id self;
        bool counted = false;
        void Begin() {
            if (counted)
                return;
            counted = true;
            g_waiting.insert(self);
            ++g_waits;
            g_released.notify_all();
        }
        ~Waiting() {
            if (counted)
                g_waiting.erase(self);
        }
    } waiting{self};
    for (;;) {
        if (auto reservation = TakeIfFree(pixels))
            return reservation;
        const Others others = WhatOthersDo(self);
        if (others == Others::HoldNothing || others == Others::AllWaiting)
            return std::nullopt;
        waiting.Begin();
        const std::uint64_t releases = g_releases;
        const std::uint64_t waits = g_waits;
        const bool changed = g_released.wait_for(
            lock, kPatience, [&] { return g_releases != releases || g_waits != waits; });
        if (!changed && WhatOthersDo(self) != Others::SomeAtWork)
            return std::nullopt;
    }
}

std::optional<PixelBudget::Reservation> PixelBudget::TryReserve(std::int64_t pixels) {
    const std::lock_guard guard(g_mutex);
    if (pixels <= 0)
        return std::nullopt;
    return TakeIfFree(pixels);
}
