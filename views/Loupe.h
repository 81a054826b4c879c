#pragma once

#include "pictures/imaging/RgbImage.h"
#include "views/ZoomGeometry.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class PictureCanvas;

// A magnifier at 100 %: while Z is held over a picture, a square around the pointer shows it one
// picture pixel per screen pixel, whatever the zoom of the window, and follows the pointer; the
// key let go, it goes. The full-size pixels are asked for only when it first shows.
class Loupe : public QWidget {
    Q_OBJECT
public:
    // The picture at full size, as shown; nullptr when it cannot be decoded.
    using FullPixels = std::function<const RgbImage*()>;
    Loupe(PictureCanvas* canvas, FullPixels fullPixels);

    // Shows the loupe centred on a point of the canvas's viewport, or moves it there.
    void ShowAt(QPoint point);
    void Dismiss();
    // The picture pixel at the loupe's centre.
    QPoint GetCentre() const { return m_centre; }
    // The picture pixel under a viewport point of a picture placed so; nullopt outside it.
    static std::optional<QPoint> PicturePointAt(const ZoomGeometry::Placement& placement,
                                                double ratio, QPoint point);
    // The side of the square, in logical pixels.
    static constexpr int kSide = 240;
    static constexpr Qt::Key kKey = Qt::Key_Z;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PictureCanvas* m_pCanvas;
    FullPixels m_fullPixels;
    // The part of the picture shown, at one picture pixel per device pixel.
    QImage m_shown;
    QPoint m_centre;
};
