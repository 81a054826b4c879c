/*
 * Draws one picture in a scrollable viewport, calling the decoder only when a paint or
 * PreparePixels needs pixels it does not hold. A new fit, zoom or client size goes through
 * SetPlacement, which sets m_placement, the bars and the cursor and asks for a repaint; scrolling
 * by the bars comes back through scrollContentsBy. paintEvent then draws either m_fitted, scaled
 * once per size, or the visible part of a level picked by LevelCovering. m_halves and m_fitted
 * derive from m_decoded, so whatever replaces or drops the decode must empty them too.
 */
#include "views/PictureCanvas.h"

#include "pictures/imaging/AlphaBlend.h"
#include "views/RgbImageView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Each output pixel the mean of a 2 x 2 block (an odd last row or column is left out): a proper
// filter for halving, where a bilinear sample would alias fine detail.
QImage Halve(const QImage& source) {
    const int width = source.width() / 2;
    const int height = source.height() / 2;
    if (width < 1 || height < 1)
        return {};
    QImage half(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* top = reinterpret_cast<const std::uint32_t*>(source.constScanLine(2 * y));
        const auto* bottom =
            reinterpret_cast<const std::uint32_t*>(source.constScanLine(2 * y + 1));
        auto* out = reinterpret_cast<std::uint32_t*>(half.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t a = top[2 * x];
            const std::uint32_t b = top[2 * x + 1];
            const std::uint32_t c = bottom[2 * x];
            const std::uint32_t d = bottom[2 * x + 1];
            // Red and blue, then green, summed two channels at a time with room to carry.
            const std::uint32_t redBlue = ((a & 0xFF00FFu) + (b & 0xFF00FFu) + (c & 0xFF00FFu) +
                                           (d & 0xFF00FFu) + 0x020002u) >>
                                          2;
            // Four 8-bit values sum to at most 1020, ten bits, which fit in the gap before the
            // next channel. The added 2 rounds: greens 1, 2, 2, 2 give (7 + 2) >> 2 = 2. The mask
            // below drops the fraction bits.
            const std::uint32_t green = ((a & 0x00FF00u) + (b & 0x00FF00u) + (c & 0x00FF00u) +
                                         (d & 0x00FF00u) + 0x000200u) >>
                                        2;
            out[x] = 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
        }
    }
    return half;
}

QSize DeviceSize(const ZoomGeometry::Placement& placement, qreal ratio) {
    // At least one pixel each way, since a long, thin picture can round to nothing when fitted.
    return {std::max(1, static_cast<int>(std::lround(placement.width * ratio))),
            std::max(1, static_cast<int>(std::lround(placement.height * ratio)))};
}

bool Covers(const QImage& image, QSize needed) {
    return !image.isNull() && image.width() >= needed.width() && image.height() >= needed.height();
}

} // namespace

QImage PictureCanvas::Shown(const RgbImage& pixels) {
    // Squares of the checkerboard under transparent parts, in decoded pixels: about this size on
    // screen when the picture is fitted.
    constexpr int kCheckerSquare = 8;
    if (pixels.alpha.empty())
        return ViewOfPixels(pixels).convertToFormat(QImage::Format_RGB32);
    // The blend writes in place, so it works on a copy and leaves the caller's pixels as they
    // were.
    RgbImage opaque = pixels;
    AlphaBlend::OverCheckerboardInPlace(opaque, kCheckerSquare);
    return ViewOfPixels(opaque).convertToFormat(QImage::Format_RGB32);
}

PictureCanvas::PictureCanvas(QWidget* parent)
    : QAbstractScrollArea(parent), m_pCaption(new QLabel(viewport())) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Window);
    // Moves must arrive with no button held, to wake the pointer and to let the loupe follow it.
    viewport()->setMouseTracking(true);
    // Reaches PlaceCaption through UpdateCursor, so the caption label must exist by now; the
    // initialiser list makes it.
    SetFullScreenLook(false);
    m_pCaption->setObjectName("PictureCaption");
    m_pCaption->setTextFormat(Qt::PlainText);
    m_pCaption->setStyleSheet("QLabel { color: #f0f0f0; background: rgba(0, 0, 0, 160); "
                              "padding: 4px 8px; border-radius: 3px; }");
    m_pCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pCaption->hide();
    m_pointerTimer.setSingleShot(true);
    m_pointerTimer.setInterval(kPointerStillMs);
    connect(&m_pointerTimer, &QTimer::timeout, this, &PictureCanvas::HidePointerIfStill);
}

PictureCanvas::~PictureCanvas() = default;

ZoomGeometry::Scene PictureCanvas::GetScene() const {
    const QSize client = viewport()->size();
    return {m_pictureSize.width(), m_pictureSize.height(), client.width(), client.height(),
            viewport()->devicePixelRatioF()};
}

void PictureCanvas::SetPicture(QSize pictureSize, Decoder decoder) {
    m_pictureSize = pictureSize;
    m_decoder = std::move(decoder);
    // Also clears the flags of the last picture, which would keep EnsureDecoded from asking the
    // new decoder.
    ForgetPixels();
    m_bFitted = true;
    UpdatePlacement();
}

void PictureCanvas::OfferPixels(Pixels pixels) {
    // A null image from elsewhere does not count as a failure: the picture's own decoder still
    // gets its try.
    if (pixels.image.isNull())
        return;
    TakePixels(std::move(pixels));
    viewport()->update();
}

void PictureCanvas::ShowFrame(const QImage& frame) {
    // Marked as the largest, so that a paint does not call the decoder to replace the frame.
    TakePixels({frame, true});
    viewport()->update();
}

void PictureCanvas::Clear() {
    m_pictureSize = QSize();
    m_decoder = nullptr;
    ForgetPixels();
    m_bFitted = true;
    UpdatePlacement();
}

void PictureCanvas::ForgetPixels() {
    m_decoded = QImage();
    m_bLargest = false;
    // A failure is forgotten as well, so the next paint tries the decoder again.
    m_bDecodeFailed = false;
    m_halves.clear();
    m_fitted = QImage();
    viewport()->update();
}

void PictureCanvas::TakePixels(Pixels pixels) {
    // Halve reads each line as 32-bit words, so the pixels are brought to RGB32 here.
    m_decoded = pixels.image.format() == QImage::Format_RGB32
                    ? std::move(pixels.image)
                    : pixels.image.convertToFormat(QImage::Format_RGB32);
    m_bLargest = pixels.largest;
    m_bDecodeFailed = m_decoded.isNull();
    m_halves.clear();
    m_fitted = QImage();
}

void PictureCanvas::UpdatePlacement() {
    const ZoomGeometry::Scene scene = GetScene();
    if (m_bFitted)
        SetPlacement(ZoomGeometry::Fit(scene, m_bNeverEnlarge), true);
    else
        SetPlacement(ZoomGeometry::AtZoom(scene, m_placement.zoom, horizontalScrollBar()->value(),
                                          verticalScrollBar()->value()),
                     false);
}

void PictureCanvas::SetPlacement(const ZoomGeometry::Placement& placement, bool fitted) {
    // Compared before the members are overwritten. Leaving a fit for the same zoom number still
    // counts as a change.
    const bool zoomChanged = placement.zoom != m_placement.zoom || fitted != m_bFitted;
    m_placement = placement;
    m_bFitted = fitted;
    // Setting the bars scrolls the contents; the placement is already where it should be.
    m_bPlacing = true;
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, placement.maxScrollX);
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    // An arrow key moves by this step, a twentieth of the client: 50 pixels of 1000. The lower
    // bound keeps it from being zero in a tiny window.
    horizontalScrollBar()->setSingleStep(std::max(1, client.width() / 20));
    horizontalScrollBar()->setValue(placement.scrollX);
    verticalScrollBar()->setRange(0, placement.maxScrollY);
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    verticalScrollBar()->setSingleStep(std::max(1, client.height() / 20));
    verticalScrollBar()->setValue(placement.scrollY);
    m_bPlacing = false;
    if (!fitted)
        m_fitted = QImage();
    UpdateCursor();
    viewport()->update();
    if (zoomChanged)
        emit ZoomChanged();
}

void PictureCanvas::ZoomToFit() {
    m_bFitted = true;
    UpdatePlacement();
    // With m_bFitted already set, SetPlacement sees no change when the zoom number stays the same,
    // so choosing fit is reported here.
    emit ZoomChanged();
}

void PictureCanvas::ZoomTo(double zoom) {
    const QSize client = viewport()->size();
    const ZoomGeometry::Placement from = m_placement;
    SetPlacement(
        ZoomGeometry::ZoomAbout(GetScene(), from, zoom, client.width() / 2, client.height() / 2),
        false);
}

void PictureCanvas::ZoomBy(int steps, QPoint about) {
    // Zero steps, as from part of a wheel notch, must leave a fit alone; the call below would turn
    // it into a fixed zoom.
    if (m_pictureSize.isEmpty() || steps == 0)
        return;
    const double zoom = ZoomGeometry::StepZoom(m_placement.zoom, steps);
    SetPlacement(ZoomGeometry::ZoomAbout(GetScene(), m_placement, zoom, about.x(), about.y()),
                 false);
}

void PictureCanvas::ZoomIn() {
    ZoomBy(1, viewport()->rect().center());
}

void PictureCanvas::ZoomOut() {
    ZoomBy(-1, viewport()->rect().center());
}

void PictureCanvas::SetNeverEnlarge(bool neverEnlarge) {
    if (neverEnlarge == m_bNeverEnlarge)
        return;
    m_bNeverEnlarge = neverEnlarge;
    if (m_bFitted)
        UpdatePlacement();
}

void PictureCanvas::EnsureDecoded(QSize needed) {
    if (m_bLargest || m_bDecodeFailed || Covers(m_decoded, needed) || !m_decoder)
        return;
    Pixels pixels = m_decoder(needed);
    if (pixels.image.isNull()) {
        // Remembered so that repaints do not repeat a decode that failed; pixels from an earlier,
        // smaller decode stay in use.
        m_bDecodeFailed = true;
        return;
    }
    // A decode no larger than the last one is the most the picture gives (the pixel budget).
    const bool noLarger = pixels.image.size() == m_decoded.size();
    // The sizes had to be compared before this replaces the decode. If 4000 x 3000 is needed and
    // 2000 x 1500 comes back a second time, m_bLargest is set and later paints leave the decoder
    // alone.
    TakePixels(std::move(pixels));
    m_bLargest = m_bLargest || noLarger;
}

const QImage& PictureCanvas::LevelCovering(QSize needed) {
    // Walks from the decode to ever coarser copies, making those not there yet. With a 6000 x 4000
    // decode and 1200 x 800 needed, it passes 3000 x 2000 and stops at 1500 x 1000, as 750 is less
    // than 1200. A decode smaller than needed is returned as it is.
    const QImage* level = &m_decoded;
    for (std::size_t k = 0;; ++k) {
        if (k == m_halves.size()) {
            // A halving is worth making only when the target is at most half as large.
            if (level->width() / 2 < needed.width() || level->height() / 2 < needed.height())
                return *level;
            QImage half = Halve(*level);
            if (half.isNull())
                return *level;
            // Growing the vector can move its images and leave level dangling. The new half was
            // just found large enough, so Covers holds below and level is set anew before it is
            // read again.
            m_halves.push_back(std::move(half));
        }
        const QImage& next = m_halves[k];
        if (!Covers(next, needed))
            return *level;
        level = &next;
    }
}

void PictureCanvas::PreparePixels() {
    if (m_pictureSize.isEmpty() || m_placement.width <= 0)
        return;
    if (m_bFitted) {
        PrepareFitted();
        return;
    }
    // Above 100 % the picture has no more pixels to give, so the demand stops at its full size. At
    // 0.25, 6000 x 4000 needs 1500 x 1000.
    const double zoom = std::min(1.0, m_placement.zoom);
    EnsureDecoded(QSize(static_cast<int>(std::ceil(m_pictureSize.width() * zoom)),
                        static_cast<int>(std::ceil(m_pictureSize.height() * zoom))));
}

void PictureCanvas::PrepareFitted() {
    const qreal ratio = viewport()->devicePixelRatioF();
    const QSize target = DeviceSize(m_placement, ratio);
    // Both sizes count device pixels, so repaints at an unchanged size skip the scaling.
    if (!m_fitted.isNull() && m_fitted.size() == target)
        return;
    EnsureDecoded(target);
    if (m_decoded.isNull()) {
        m_fitted = QImage();
        return;
    }
    const QImage& source = LevelCovering(target);
    // Ignoring the aspect ratio gives exactly the target size; one pixel off, and the test above
    // would scale again at each paint. A level that already matches needs no scaling: 4000 x 3000
    // halved twice is 1000 x 750.
    m_fitted = source.size() == target
                   ? source
                   : source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_fitted.setDevicePixelRatio(ratio);
}

void PictureCanvas::paintEvent(QPaintEvent*) {
    PreparePixels();
    if (m_decoded.isNull())
        return;
    QPainter painter(viewport());
    if (m_bFitted) {
        if (!m_fitted.isNull())
            painter.drawImage(QPoint(m_placement.x, m_placement.y), m_fitted);
        return;
    }
    const QRect picture(m_placement.x, m_placement.y, m_placement.width, m_placement.height);
    const QRect shown = picture & viewport()->rect();
    if (shown.isEmpty())
        return;
    const QSize fullDevice(static_cast<int>(std::ceil(m_pictureSize.width() * m_placement.zoom)),
                           static_cast<int>(std::ceil(m_pictureSize.height() * m_placement.zoom)));
    const QImage& level = LevelCovering(fullDevice);
    // The picture's rectangle counts logical pixels, so this turns a distance on screen into one
    // in the level: 1500 over 1200 is 1.25 level pixels per logical one.
    const double perLogicalX = static_cast<double>(level.width()) / picture.width();
    const double perLogicalY = static_cast<double>(level.height()) / picture.height();
    const QRectF source((shown.x() - picture.x()) * perLogicalX,
                        (shown.y() - picture.y()) * perLogicalY, shown.width() * perLogicalX,
                        shown.height() * perLogicalY);
    // From 200 % on, the picture's pixels show as the squares they are; below, they blend.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_placement.zoom < 2.0);
    painter.drawImage(QRectF(shown), level, source);
}

void PictureCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    PlaceCaption();
    // A zoomed picture keeps its scroll place, so scroll bars that come or go cover or bare the
    // edge and move nothing under the pointer.
    UpdatePlacement();
}

void PictureCanvas::scrollContentsBy(int, int) {
    // SetPlacement moves the bars only after setting the placement itself, and a fitted picture is
    // placed by its fit, not by the bars.
    if (m_bPlacing || m_bFitted)
        return;
    m_placement = ZoomGeometry::AtZoom(GetScene(), m_placement.zoom, horizontalScrollBar()->value(),
                                       verticalScrollBar()->value());
    viewport()->update();
}

void PictureCanvas::wheelEvent(QWheelEvent* event) {
    WakePointer();
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One step per notch; a touchpad's small deltas add up to notches.
    m_wheelAngle += event->angleDelta().y();
    // The division rounds towards zero, so both directions keep their remainder: three deltas of
    // 50 make one step and leave 30; -150 makes -1 and leaves -30.
    const int steps = m_wheelAngle / 120;
    m_wheelAngle -= steps * 120;
    ZoomBy(steps, event->position().toPoint());
    event->accept();
}

void PictureCanvas::mousePressEvent(QMouseEvent* event) {
    WakePointer();
    if (event->button() != Qt::LeftButton || !CanPan()) {
        // Left to the parent widget, as a press that starts no drag has no use here.
        event->ignore();
        return;
    }
    m_bDragging = true;
    m_dragStart = event->position().toPoint();
    m_scrollAtDragStart = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    UpdateCursor();
}

void PictureCanvas::mouseMoveEvent(QMouseEvent* event) {
    WakePointer();
    if (!m_bDragging) {
        event->ignore();
        return;
    }
    // Measured from the press, not from the last move, so the picture stays under the hand even
    // after a bar has hit its end. From scroll 300, a move of 40 to the right gives 260.
    const QPoint moved = event->position().toPoint() - m_dragStart;
    horizontalScrollBar()->setValue(m_scrollAtDragStart.x() - moved.x());
    verticalScrollBar()->setValue(m_scrollAtDragStart.y() - moved.y());
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_bDragging) {
        m_bDragging = false;
        UpdateCursor();
        return;
    }
    event->ignore();
}

void PictureCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // The window holding the canvas decides what a double click means.
    event->ignore();
}

void PictureCanvas::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = nullptr;
    int direction = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        bar = horizontalScrollBar();
        direction = -1;
        break;
    case Qt::Key_Right:
        bar = horizontalScrollBar();
        direction = 1;
        break;
    case Qt::Key_Up:
        bar = verticalScrollBar();
        direction = -1;
        break;
    case Qt::Key_Down:
        bar = verticalScrollBar();
        direction = 1;
        break;
    default:
        break;
    }
    // With nothing to scroll that way, the key is left to the parent widget.
    if (!bar || event->modifiers() != Qt::NoModifier || bar->maximum() == 0) {
        event->ignore();
        return;
    }
    bar->setValue(bar->value() + direction * bar->singleStep());
}

void PictureCanvas::SetFullScreenLook(bool fullScreen) {
    // A neutral dark grey around a picture in its window, as in other viewers, so its colours
    // are not judged against the desktop's; black on the whole screen.
    QPalette look = palette();
    look.setColor(QPalette::Window, fullScreen ? QColor(Qt::black) : QColor(0x33, 0x33, 0x33));
    viewport()->setPalette(look);
    // Hidden bars keep their ranges and values, which dragging and the arrow keys work through.
    const Qt::ScrollBarPolicy bars = fullScreen ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(bars);
    setVerticalScrollBarPolicy(bars);
    SetHidesStillPointer(fullScreen);
}

void PictureCanvas::SetHidesStillPointer(bool hides) {
    m_bHidesStillPointer = hides;
    m_bPointerHidden = false;
    // The wait starts at once, so a pointer that is not moved at all is hidden too.
    if (hides)
        m_pointerTimer.start();
    else
        m_pointerTimer.stop();
    UpdateCursor();
}

void PictureCanvas::HidePointerIfStill() {
    // A drag held still keeps its closed hand; the next wheel turn, press or move starts the wait
    // again.
    if (!m_bHidesStillPointer || m_bDragging)
        return;
    m_bPointerHidden = true;
    UpdateCursor();
}

void PictureCanvas::WakePointer() {
    if (!m_bHidesStillPointer)
        return;
    m_pointerTimer.start();
    if (m_bPointerHidden) {
        m_bPointerHidden = false;
        UpdateCursor();
    }
}

void PictureCanvas::SetCaption(const QString& caption) {
    m_pCaption->setText(caption);
    PlaceCaption();
}

void PictureCanvas::PlaceCaption() {
    // Hiding a still pointer is switched on only with the full-screen look, so this flag also
    // tells that the caption may show.
    m_pCaption->setVisible(m_bHidesStillPointer && !m_bPointerHidden &&
                           !m_pCaption->text().isEmpty());
    // Sized before it is placed, since its height sets its top: a 30-pixel label in a viewport
    // 1080 high goes to 1080 - 30 - 12 = 1038.
    m_pCaption->adjustSize();
    constexpr int kMargin = 12;
    m_pCaption->move(kMargin, viewport()->height() - m_pCaption->height() - kMargin);
}

void PictureCanvas::UpdateCursor() {
    // The caption depends on the same hidden-pointer flag as the cursor, so both are refreshed
    // together.
    PlaceCaption();
    // The order decides: a hidden pointer stays blank even where the picture can pan, and a drag
    // shows the closed hand although CanPan holds as well.
    if (m_bPointerHidden)
        viewport()->setCursor(Qt::BlankCursor);
    else if (m_bDragging)
        viewport()->setCursor(Qt::ClosedHandCursor);
    else if (CanPan())
        viewport()->setCursor(Qt::OpenHandCursor);
    else
        viewport()->unsetCursor();
}
