/*
 * Listens as an event filter on the canvas and its viewport: a key press opens the square at the
 * pointer, viewport moves carry it along, the release closes it. Opening and moving both go
 * through ShowAt, which turns a viewport point into a full-size pixel and copies the square around
 * it into m_shown for paintEvent to draw. A point off the picture, or missing pixels, closes it
 * instead.
 */
#include "views/Loupe.h"

#include "views/PictureCanvas.h"
#include "views/RgbImageView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

Loupe::Loupe(PictureCanvas* canvas, FullPixels fullPixels)
    : QWidget(canvas->viewport()), m_pCanvas(canvas), m_fullPixels(std::move(fullPixels)) {
    hide();
    // The square lies right under the pointer and would otherwise take the moves that the filter
    // on the viewport follows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    canvas->installEventFilter(this);
    canvas->viewport()->installEventFilter(this);
}

std::optional<QPoint> Loupe::PicturePointAt(const ZoomGeometry::Placement& placement, double ratio,
                                            QPoint point) {
    // The test of the zoom keeps the divisions below from dividing by zero. With x 50, ratio 2 and
    // zoom 0.5, point 150 gives (150 - 50) * 2 / 0.5 = pixel 400.
    if (placement.zoom <= 0 || point.x() < placement.x || point.y() < placement.y ||
        point.x() >= placement.x + placement.width || point.y() >= placement.y + placement.height)
        return std::nullopt;
    // The placement counts logical pixels; the zoom, device pixels per picture pixel.
    return QPoint(static_cast<int>(std::floor((point.x() - placement.x) * ratio / placement.zoom)),
                  static_cast<int>(std::floor((point.y() - placement.y) * ratio / placement.zoom)));
}

void Loupe::ShowAt(QPoint point) {
    const double ratio = m_pCanvas->viewport()->devicePixelRatioF();
    const auto centre = PicturePointAt(m_pCanvas->GetPlacement(), ratio, point);
    const RgbImage* pixels = centre ? m_fullPixels() : nullptr;
    if (!pixels || pixels->IsEmpty()) {
        Dismiss();
        return;
    }
    // The canvas's picture size may be the decode's own when the budget allowed no larger one.
    const QSize shownSize = m_pCanvas->GetPictureSize();
    // Scaled from the canvas's size to that of the pixels: 500 of 2000 becomes 1500 of 6000.
    m_centre = QPoint(centre->x() * pixels->width / std::max(1, shownSize.width()),
                      centre->y() * pixels->height / std::max(1, shownSize.height()));
    const int side = static_cast<int>(std::ceil(kSide * ratio));
    m_shown =
        ViewOfPixels(*pixels).copy(m_centre.x() - side / 2, m_centre.y() - side / 2, side, side);
    m_shown.setDevicePixelRatio(ratio);
    setGeometry(point.x() - kSide / 2, point.y() - kSide / 2, kSide, kSide);
    show();
    raise();
    update();
}

void Loupe::Dismiss() {
    hide();
    m_shown = QImage();
}

bool Loupe::eventFilter(QObject* watched, QEvent* event) {
    const auto isLoupeKey = [event] {
        const auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == kKey && key->modifiers() == Qt::NoModifier;
    };
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_pCanvas && isLoupeKey()) {
            // Repeats of a held key are swallowed too, but neither open nor close the square.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                ShowAt(m_pCanvas->viewport()->mapFromGlobal(QCursor::pos()));
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (watched == m_pCanvas && isLoupeKey()) {
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                Dismiss();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == m_pCanvas->viewport() && isVisible())
            ShowAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Loupe::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(QPoint(0, 0), m_shown);
    painter.setPen(QPen(Qt::white, 1));
    // A one-pixel outline reaches one pixel past its rectangle, so it is drawn one smaller to stay
    // inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
