#pragma once

#include "framework/CView.h"
#include "pictures/CPicture.h"
#include "pictures/turns/Transformation.h"
#include "views/CommandSet.h"
#include "views/ICommandTarget.h"
#include "views/IStatusSource.h"
#include "views/ViewerAnimation.h"
#include "views/ViewerFullScreen.h"
#include "views/ViewerStepping.h"
#include "views/ViewerZoom.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

class CVelDoc;
class IImageWindowHost;
class Image;
class PictureAnimation;
class PictureCanvas;
class VideoPlayer;

// One picture of a catalogue in an image window, first scaled to fill the window with its aspect
// ratio kept and centred the other way, then zoomed and panned as the user likes. Its parts each
// do one job: ViewerZoom the zoom and the loupe, ViewerAnimation a moving picture's frames,
// ViewerStepping the list order, the decode ahead and the slideshow's clock, ViewerFullScreen the
// black window the picture moves into; the viewer ties them to the picture, its commands and a
// video's player.
class CImageViewer : public QWidget, public CView, public ICommandTarget, public IStatusSource {
    Q_OBJECT
public:
    struct ImageRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const ImageRect&) const = default;
    };

    explicit CImageViewer(QWidget* parent = nullptr);
    ~CImageViewer() override;

    // The destination rectangle of an imageWidth x imageHeight picture in a client area: it
    // fills the client one way and is centred the other; ratios in double, every conversion
    // truncating toward zero. A picture without a size (undecodable) gets an empty rectangle.
    static ImageRect CalcImageRect(int imageWidth, int imageHeight, int clientWidth,
                                   int clientHeight);

    // Shows the picture, shrinks the frame around the fitted image and titles it.
    void SetPicture(CPicture* pPicture);
    // Where the viewer brings forward the window of a picture that has one.
    void SetImageWindowHost(IImageWindowHost* pHost) { m_pHost = pHost; }

    using Step = ViewerStepping::Step;
    // Shows the picture that step leads to in the catalogue's list order (as the list is sorted
    // and filtered) in this window, or brings forward the window that already shows it. Past
    // either end nothing changes.
    void StepPicture(Step step);
    // The catalogue's pictures in the order its list window shows them; in name order when it
    // has none open.
    std::vector<CPicture*> GetListOrder() const;
    // "3 of 12  ·  NAME.jpg  ·  its description": which picture this is, in the status bar and
    // over the picture in full screen.
    QString GetCaptionText() const;
    // Whether the pixels shown were decoded ahead, before the step to this picture.
    bool WasDecodedAhead() const { return m_bDecodedAhead; }

    // The picture alone on a black screen; Escape (or the command again) brings it back.
    void EnterFullScreen();
    void LeaveFullScreen();
    bool IsFullScreen() const { return m_fullScreen.IsActive(); }
    // The window the picture is shown in while full screen, else nullptr.
    QWidget* GetFullScreenWindow() const;
    // Plays the catalogue in list order from this picture, in full screen, round and round;
    // Space pauses and goes on, Escape ends it.
    void StartSlideshow();
    void PauseSlideshow(bool paused);
    bool IsSlideshowRunning() const { return m_stepping.IsSlideshowRunning(); }
    bool IsSlideshowPaused() const { return m_stepping.IsSlideshowPaused(); }
    const QTimer& GetSlideshowTimer() const { return m_stepping.GetTimer(); }
    // What the slideshow does when its time for a picture is up.
    void OnSlideshowTick();
    // How long the slideshow shows each picture: one setting for every image window.
    static void SetSlideshowInterval(int milliseconds);
    static int GetSlideshowInterval();
    static constexpr int kDefaultSlideshowInterval = ViewerStepping::kDefaultInterval;
    // How many seconds of a video (or a Motion or Live Photo's) the slideshow plays before it
    // goes on; 0, the default, plays each to its end. One setting for every image window.
    static void SetSlideshowVideoLimit(int seconds);
    static int GetSlideshowVideoLimit();
    const QTimer& GetSlideshowVideoTimer() const { return m_stepping.GetVideoTimer(); }

    // A moving GIF or WebP plays in the window with its own delays; nullptr for any other
    // picture.
    const PictureAnimation* GetAnimation() const { return m_animation.Get(); }
    const QTimer& GetAnimationTimer() const { return m_animation.GetTimer(); }
    // Shows the animation's next frame and waits its delay, or stops after the last play.
    void AdvanceAnimation() { m_animation.Advance(); }

    // A video's player under the picture, Space playing and pausing it in the window; nullptr
    // until the window first shows a video.
    VideoPlayer* GetVideoPlayer() const { return m_pVideoPlayer; }

    // The image windows' keys, which the full-screen window takes as the main window would.
    using KeyTable = ViewerFullScreen::KeyTable;
    static void SetWindowKeys(KeyTable keys);
    CPicture* GetPicture() const { return m_pPicture; }
    CVelDoc* GetVelDoc() const;
    // Where the picture lies in the window now.
    const ImageRect& GetImageRect() const;
    // The fitted picture as drawn (empty when nothing is drawn or the picture is zoomed).
    const QImage& GetScaledImage() const;
    // The size of the decoded pixels the drawing comes from.
    QSize GetDecodedSize() const;
    PictureCanvas* GetCanvas() const { return m_pCanvas; }

    // Fit never enlarges a picture that fits at 100 %: one setting for every image window.
    static void SetNeverEnlarge(bool neverEnlarge);
    static bool GetNeverEnlarge();

    QSize sizeHint() const override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, const DocumentEvent& event) override;
    // Rotate, Flip and Delete of the picture shown, and Properties.
    CommandSet& GetCommands() override { return m_commands; }
    // "4000 × 3000, 2.4 MB, 25 %": the picture's pixels, its file's size, the zoom.
    QString GetStatusText() const override;

    // Moves the picture to the Trash, after asking.
    void OnImageDelete();
    // Deletes the picture from the disk, after asking.
    void OnImageDeletePermanently();
    void OnEditProperties();
    // The context menu of the viewer, as shown on a right click.
    void FillContextMenu(class QMenu& menu);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Image* GetImage();
    // Hands the picture to the canvas, fitted; its pixels are decoded when first drawn.
    void ShowOnCanvas();
    void Transform(Transformation transformation);
    // The picture's file was turned: the window shows it anew.
    void ShowTurned();
    void CloseFrame();
    void UpdateToolTip();
    void UpdateCaption();
    void AddCommands();
    // The picture is gone from this window (deleted): it shows nothing and closes.
    void DropPicture();
    // Shows another picture in this window, which keeps its size.
    void ShowPicture(CPicture* pPicture);
    // Lets go of this window's lease on the picture's decoded image.
    void ReleasePicture();
    // A window of this picture beside the next one (two panes) or three (four panes).
    void OpenCompareView(int panes);
    // Shows the player's controls for a video (stopped at its start), hides them otherwise.
    void ShowVideoControls(bool video);
    // The same for a still that carries a video (a Motion Photo), played from memory; a damaged
    // one says so and plays nothing.
    void ShowMotionPhotoControls();
    // The slideshow's video has played to its end or its limit: on to the next picture.
    void OnSlideshowVideoDone();
    // A video (or Motion Photo) the slideshow shows plays on its full screen, the slideshow's
    // time stopped until it ends.
    void PlayVideoInSlideshow();
    // The player, made on first use, shown.
    VideoPlayer* ShownVideoPlayer();
    // A key pressed in the full-screen window; true when it was taken.
    bool OnFullScreenKey(QKeyEvent* event);

    CPicture* m_pPicture = nullptr;
    // This window's hold on its picture's decoded image.
    ImageLease m_image;
    PictureCanvas* m_pCanvas;
    mutable ImageRect m_imageRect;
    CommandSet m_commands;
    IImageWindowHost* m_pHost = nullptr;
    bool m_bDecodedAhead = false;
    ViewerZoom m_zoom;
    ViewerAnimation m_animation;
    ViewerStepping m_stepping;
    ViewerFullScreen m_fullScreen;
    VideoPlayer* m_pVideoPlayer = nullptr;
};
