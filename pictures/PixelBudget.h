#pragma once

#include <cstdint>
#include <optional>
#include <thread>

// The pixels all decodes of the process may hold at once (250 megapixels unless set), shared by
// every thread: a budget that bounded each decode alone let ten workers each decode a
// decompression bomb at once, and an update of ten of them needed 6.6 GB. A decode reserves its
// pixels before it allocates them and gives them back when its picture lets go of them.
//
// A decode that finds the rest of the budget taken waits while other threads hold it and let
// go of some now and then; it is refused when nothing came back for a few seconds (a picture
// kept open in a window holds its pixels for as long as the window is open), or when only its
// own thread holds the rest (waiting would never end). A JPEG then takes a smaller scale that
// fits what is left.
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
};
