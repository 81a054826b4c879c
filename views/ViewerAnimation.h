#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class Image;
class PictureAnimation;
class PictureCanvas;

// A moving GIF or WebP in an image window: each frame handed to the canvas when its delay is up,
// played as often as the file asks.
class ViewerAnimation {
public:
    // The timer's signals go to `context`'s thread and end with it.
    ViewerAnimation(PictureCanvas& canvas, QObject* context);
    ~ViewerAnimation();
    ViewerAnimation(const ViewerAnimation&) = delete;
    ViewerAnimation& operator=(const ViewerAnimation&) = delete;

    // Plays the file when its image is a moving GIF or WebP; anything else shows still.
    void Start(const Image* image, const std::string& path);
    void Stop();
    // Shows the next frame and waits its delay, or stops after the last play.
    void Advance();

    // nullptr while nothing plays.
    const PictureAnimation* Get() const { return m_pAnimation.get(); }
    const QTimer& GetTimer() const { return m_timer; }

private:
    PictureCanvas& m_canvas;
    std::unique_ptr<PictureAnimation> m_pAnimation;
    QTimer m_timer;
};
