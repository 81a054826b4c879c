#pragma once

#include <cstdint>
#include <optional>
#include <thread>

// The pixels all decodes of the process may hold at once (250 megapixels unless set), shared by
// every thread: a budget that bounded each decode alone let ten workers each decode a
// decompression bomb at once, and an update of ten of them needed 6.6 GB. A decode reserves its
// pixels before it allocates them and gives them back when its picture lets go of them. A pixel
// is 3 bytes: what a decode holds beyond its output is counted in those, as a progressive
// JPEG's coefficients are (2 bytes each, 64 per block of every component at its own sampling:
// the picture's pixel count at 4:2:0, twice that at 4:4:4).
//
// A decode that finds the rest of the budget taken waits for it. It waits as long as another
// thread that holds some is at work on a picture (an AtWork scope): a hundred-megapixel decode
// takes many seconds on a slow or busy machine, and a time limit refused pictures there that
// only had to wait their turn. Pixels held by nobody at work (a picture kept open in a window,
// for as long as the window is open) are waited for a few seconds after the last came back.
// It is refused at once when only its own thread holds the rest, or when every other thread
// that holds some is itself waiting: then nothing can ever come back. A JPEG then takes a
// smaller scale that fits what is left.
//
// The threads of a window's background work (the thumbnails made behind the list) share a
// smaller part of it, so that the work stays within a window's memory: one worker per core each
// holding a camera-sized progressive JPEG's coefficients came to over half a gigabyte. A single
// reservation larger than that part is let through while the other background threads hold
// none, so that no picture is refused for it.
class PixelBudget {
public:
    class Reservation {
    public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation();

        std::int64_t GetPixels() const { return m_pixels; }

    private:
        friend class PixelBudget;
        Reservation(std::int64_t pixels, std::thread::id owner, bool background)
            : m_pixels(pixels), m_owner(owner), m_background(background) {}
        void Release();

        std::int64_t m_pixels = 0;
        std::thread::id m_owner;
        bool m_background = false;
    };

    static void SetTotal(std::int64_t pixels);
    static std::int64_t GetTotal();
    // The part the background threads share (100 megapixels unless set).
    static void SetBackgroundTotal(std::int64_t pixels);
    // Makes the calling thread's reservations background work, for the thread's life.
    static void MarkBackgroundThread();

    // For its life, the calling thread is at work on a picture and will give back what it
    // holds when it is done: others waiting for room wait for it however long it takes.
    class AtWork {
    public:
        AtWork();
        ~AtWork();
        AtWork(const AtWork&) = delete;
        AtWork& operator=(const AtWork&) = delete;
    };
    // The pixels reserved now, by every thread.
    static std::int64_t GetInUse();

    // Waits for room for the pixels, as above; nullopt when they can never fit the budget, or
    // when the room did not come.
    static std::optional<Reservation> Reserve(std::int64_t pixels);
    // Only when the pixels fit in what is free now.
    static std::optional<Reservation> TryReserve(std::int64_t pixels);

private:
    // Under the budget's lock: the pixels for the calling thread if they fit now.
    static std::optional<Reservation> TakeIfFree(std::int64_t pixels);
    enum class Others { HoldNothing, AllWaiting, SomeAtWork, NoneAtWork };
    // Under the budget's lock: what the other threads that hold pixels are doing.
    static Others WhatOthersDo(std::thread::id self);
};
