#pragma once

#include "views/ZoomGeometry.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <vector>

// The surface an image window shows its picture on: fitted to the window (the first view), or
// zoomed in steps about a point and panned by dragging, the scroll bars and the arrow keys. The
// picture's pixels are asked for only as large as the zoom needs them, so a fitted photograph
// never costs a full decode. Every repaint draws just the part on screen, from the smallest of a
// set of halved copies that is at least as fine as the zoom.
struct RgbImage;

class PictureCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Pixels {
        QImage image;
        // No decode of the picture can be larger (full size, or the most the budget allows).
        bool largest = false;
    };
    // Pixels covering at least the size in device pixels, or the largest there are; a null
    // image when the picture cannot be decoded.
    using Decoder = std::function<Pixels(QSize minimum)>;

    explicit PictureCanvas(QWidget* parent = nullptr);
    ~PictureCanvas() override;

    // What the canvas draws of decoded pixels: over a checkerboard where they are transparent.
    static QImage Shown(const RgbImage& pixels);

    // A picture of the size as shown, decoded through decoder when it is first drawn; fitted.
    void SetPicture(QSize pictureSize, Decoder decoder);
    // Pixels of the picture now set that were decoded elsewhere (ahead of time).
    void OfferPixels(Pixels pixels);
    // The whole picture anew at full size (the next frame of a moving picture); the zoom stays.
    void ShowFrame(const QImage& frame);
    // Nothing to show; the decoded pixels are let go.
    void Clear();
    // Lets the pixels go but keeps the picture, its zoom and place (the file was rewritten).
    void ForgetPixels();

    bool IsFitted() const { return m_bFitted; }
    double GetZoom() const { return m_placement.zoom; }
    const ZoomGeometry::Placement& GetPlacement() const { return m_placement; }
    QSize GetPictureSize() const { return m_pictureSize; }
    bool CanPan() const { return m_placement.maxScrollX > 0 || m_placement.maxScrollY > 0; }

    void ZoomToFit();
    // About the centre of the client.
    void ZoomTo(double zoom);
    // Steps on the zoom ladder about a client point.
    void ZoomBy(int steps, QPoint about);
    void ZoomIn();
    void ZoomOut();
    // Fit shows a picture that fits at 100 % at 100 %.
    void SetNeverEnlarge(bool neverEnlarge);
    bool GetNeverEnlarge() const { return m_bNeverEnlarge; }

    // The fitted picture as drawn (null when zoomed or nothing is drawn).
    const QImage& GetScaledImage() const { return m_fitted; }
    // The size of the decoded pixels the drawing comes from.
    QSize GetDecodedSize() const { return m_decoded.size(); }
    // Makes sure the pixels for the present zoom are decoded, as a paint would.
    void PreparePixels();

    // Full screen: black around the picture, no scroll bars (it still pans), and the mouse
    // pointer hidden once it has been still for a moment.
    void SetFullScreenLook(bool fullScreen);
    bool IsPointerHidden() const { return m_bPointerHidden; }
    // Which picture this is, shown over it in full screen while the pointer shows.
    void SetCaption(const QString& caption);
    QLabel* GetCaptionLabel() const { return m_pCaption; }
    // What the stillness timer does when it runs out.
    void HidePointerIfStill();
    static constexpr int kPointerStillMs = 2000;

signals:
    // The zoom changed, or fit was chosen.
    void ZoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ZoomGeometry::Scene GetScene() const;
    void UpdatePlacement();
    void SetPlacement(const ZoomGeometry::Placement& placement, bool fitted);
    // Decodes again when the pixels do not cover this many device pixels.
    void EnsureDecoded(QSize needed);
    void TakePixels(Pixels pixels);
    // The decode, or a halved copy of it: the coarsest that still has this many pixels.
    const QImage& LevelCovering(QSize needed);
    void PrepareFitted();
    void UpdateCursor();
    void PlaceCaption();
    void SetHidesStillPointer(bool hides);
    void WakePointer();

    QSize m_pictureSize;
    Decoder m_decoder;
    QImage m_decoded;
    bool m_bLargest = false;
    bool m_bDecodeFailed = false;
    // m_decoded halved once, twice, ..., made when first needed.
    std::vector<QImage> m_halves;
    // The fitted picture, scaled smoothly once per size.
    QImage m_fitted;
    bool m_bFitted = true;
    bool m_bNeverEnlarge = false;
    ZoomGeometry::Placement m_placement;
    bool m_bPlacing = false;
    bool m_bDragging = false;
    QPoint m_dragStart;
    QPoint m_scrollAtDragStart;
    int m_wheelAngle = 0;
    bool m_bHidesStillPointer = false;
    bool m_bPointerHidden = false;
    QTimer m_pointerTimer;
    QLabel* m_pCaption;
};
