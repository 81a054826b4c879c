#pragma once

#include "pictures/thumbnails/DecodeAhead.h"

#include <QObject>
#include <QSize>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CPicture;
class CVelDoc;
struct RgbImage;

// Where an image window goes next: the catalogue's pictures in its list window's order, the
// picture a step leads to, the one after it decoded ahead on a worker, and the slideshow's clock.
class ViewerStepping {
public:
    enum class Step { Next, Previous, First, Last };

    // The document and the picture shown now, and the device pixels a fitted picture takes.
    struct Window {
        std::function<const CVelDoc*()> document;
        std::function<const CPicture*()> shown;
        std::function<QSize()> fitSize;
    };
    // `tick` runs when the slideshow's time for a picture is up, `videoCut` when a video it plays
    // reaches the limit, on `context`'s thread.
    ViewerStepping(Window window, std::function<void()> tick, std::function<void()> videoCut,
                   QObject* context);

    // The catalogue's pictures in the order its list window shows them; in name order when it
    // has none open.
    std::vector<CPicture*> GetListOrder() const;
    // The picture the step leads to, or nullptr when it leads nowhere new (past either end).
    CPicture* Target(Step step) const;
    // The picture after the one shown, round and round, for the slideshow.
    CPicture* Following() const;

    // Starts decoding the picture a step in that direction from the one shown would show.
    void DecodeNextAhead(int direction);
    // Starts decoding the picture.
    void DecodeAheadOf(const CPicture& picture);
    // The picture's pixels decoded ahead for the window's size, else nullptr.
    std::shared_ptr<const RgbImage> TakeDecoded(const CPicture& picture);

    // The slideshow's clock: running, paused, stopped.
    void StartSlideshow();
    void StopSlideshow();
    void PauseSlideshow(bool paused);
    // A step during the slideshow starts the picture's time afresh.
    void RestartTime();
    bool IsSlideshowRunning() const { return m_bSlideshow; }
    bool IsSlideshowPaused() const { return m_bSlideshow && !m_timer.isActive(); }
    const QTimer& GetTimer() const { return m_timer; }
    // The clock waits (while a video plays) or goes on.
    void HoldTime() { m_timer.stop(); }
    void GoOn() { m_timer.start(); }

    // A video the slideshow plays is cut short at the limit, if there is one.
    void StartVideoLimit();
    void StopVideoLimit() { m_videoLimit.stop(); }
    const QTimer& GetVideoTimer() const { return m_videoLimit; }

    // How long the slideshow shows each picture: one setting for every image window.
    static void SetInterval(int milliseconds);
    static int GetInterval();
    static constexpr int kDefaultInterval = 4000;
    // How many seconds of a video (or a Motion or Live Photo's) the slideshow plays before it
    // goes on; 0, the default, plays each to its end. One setting for every image window.
    static void SetVideoLimit(int seconds);
    static int GetVideoLimit();

private:
    // Where the picture shown stands in the order; order.size() when the list leaves it out.
    std::ptrdiff_t PlaceOfShown(const std::vector<CPicture*>& order) const;

    Window m_window;
    DecodeAhead m_decodeAhead;
    bool m_bSlideshow = false;
    QTimer m_timer;
    // Cuts a video of the slideshow short at the limit.
    QTimer m_videoLimit;
};
