/*
 * Plays a moving GIF or WebP on the canvas, one frame per timer shot. Start reads the whole file
 * into memory and calls Advance, which shows a frame and sets the timer for the next call. The
 * chain ends when Advance does not set the timer again, or when Stop drops the animation.
 */
#include "views/ViewerAnimation.h"

#include "pictures/files/FileOperations.h"
#include "pictures/gif/GifImage.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/PictureAnimation.h"
#include "pictures/webp/WebPImage.h"
#include "views/PictureCanvas.h"

#include <vector>

ViewerAnimation::ViewerAnimation(PictureCanvas& canvas, QObject* context) : m_canvas(canvas) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, context, [this] { Advance(); });
}

ViewerAnimation::~ViewerAnimation() = default;

void ViewerAnimation::Start(const Image* image, const std::string& path) {
    // First, so that each early return below leaves no earlier picture's animation running.
    Stop();
    const auto* webp = dynamic_cast<const WebPImage*>(image);
    if (!dynamic_cast<const GifImage*>(image) && !(webp && webp->IsAnimated()))
        return;
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(path, bytes) != 0)
        return;
    auto animation = PictureAnimation::FromBytes(std::move(bytes));
    if (!animation || !animation->IsAnimated())
        return;
    m_pAnimation = std::move(animation);
    Advance();
}

void ViewerAnimation::Stop() {
    m_timer.stop();
    m_pAnimation.reset();
}

void ViewerAnimation::Advance() {
    if (!m_pAnimation)
        return;
    const int plays = m_pAnimation->GetPlayCount();
    const bool lastFrame = m_pAnimation->GetFrameIndex() == m_pAnimation->GetFrameCount() - 1;
    // Played as often as the file asks: the last frame stays.
    if (plays > 0 && lastFrame && m_pAnimation->GetRestarts() + 1 >= plays) {
        m_timer.stop();
        return;
    }
    // A file that breaks off mid-frame shows what it drew and plays on from the start.
    m_pAnimation->Advance();
    m_canvas.ShowFrame(PictureCanvas::Shown(m_pAnimation->GetScreen()));
    // Read after the advance, so the delay belongs to the frame now on the canvas.
    m_timer.start(m_pAnimation->GetDelayMs());
}
