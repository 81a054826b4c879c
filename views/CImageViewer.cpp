/*
 * Shows one picture of the catalogue in a window of its own, with zoom, full screen, slideshow,
 * video playback and the picture commands. The work is split among helpers sharing one
 * PictureCanvas, and this class links them by callbacks around m_pPicture, the picture shown.
 * SetPicture opens the window on a picture and sizes it; ShowPicture changes the picture in place
 * when the user or the slideshow steps on. Both go through ShowOnCanvas, which also decides
 * whether the video player is needed. Changes to pictures are made by the document and come back
 * through OnUpdate.
 */
#include "views/CImageViewer.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/questions/DeleteQuestions.h"
#include "framework/Failures.h"
#include "pictures/CPicture.h"
#include "pictures/ImageFormats.h"
#include "pictures/files/FileOperations.h"
#include "pictures/imaging/Image.h"
#include "pictures/video/MotionPhoto.h"
#include "pictures/video/VideoImage.h"
#include "views/CVelView.h"
#include "views/CompareView.h"
#include "views/HistoryCommands.h"
#include "views/IImageWindowHost.h"
#include "views/PictureCanvas.h"
#include "views/PictureTexts.h"
#include "views/QtText.h"
#include "views/Resource.h"
#include "views/TagKeys.h"
#include "views/TagMarks.h"
#include "views/VideoPlayer.h"
#include "views/ZoomGeometry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMediaPlayer>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

// The helpers are given *m_pCanvas while the members are being built, so m_pCanvas must be
// declared before them in the class. Their callbacks read m_pPicture and the document at the time
// of the call and so follow a change of picture.
CImageViewer::CImageViewer(QWidget* parent)
    : QWidget(parent), m_pCanvas(new PictureCanvas),
      m_zoom(
          *m_pCanvas,
          [this]() -> const RgbImage* {
              Image* image = GetImage();
              return image ? image->GetPixels(image->GetWidth(), image->GetHeight()) : nullptr;
          },
          [this] { m_commands.Refresh(); }),
      m_animation(*m_pCanvas, this),
      m_stepping(
          {[this] { return static_cast<const CVelDoc*>(GetVelDoc()); },
           [this] { return static_cast<const CPicture*>(m_pPicture); },
           [this] { return m_zoom.GetFitSize(); }},
          [this] { OnSlideshowTick(); },
          [this] {
              if (m_pVideoPlayer)
                  m_pVideoPlayer->Stop();
              OnSlideshowVideoDone();
          },
          this),
      m_fullScreen(*m_pCanvas, *this) {
    // An explicit minimum overrides the layout's own, so SetPicture can shrink the window to a
    // small fitted picture.
    setMinimumSize(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pCanvas);
    setFocusProxy(m_pCanvas);
    TagKeys::Watch({m_pCanvas}, {[this] { return GetVelDoc(); },
                                 [this] {
                                     // Without a document, or with a picture that has no slot in
                                     // it, the list is empty and the keys have nothing to tag.
                                     const CVelDoc* doc = GetVelDoc();
                                     const int slot = doc ? doc->FindSlot(m_pPicture) : -1;
                                     return slot < 0 ? std::vector<int>{} : std::vector<int>{slot};
                                 },
                                 [this] {
                                     if (TagKeys::GetAdvance())
                                         StepPicture(Step::Next);
                                 }});
    // The filter makes Space play a video even while the canvas has the focus; the player gets the
    // same filter when it is made.
    m_pCanvas->installEventFilter(this);
    connect(m_pCanvas, &PictureCanvas::ZoomChanged, this, [this] {
        m_commands.Refresh();
        StatusChanged();
    });
    AddCommands();
}

void CImageViewer::SetSlideshowInterval(int milliseconds) {
    ViewerStepping::SetInterval(milliseconds);
}

int CImageViewer::GetSlideshowInterval() {
    return ViewerStepping::GetInterval();
}

void CImageViewer::SetSlideshowVideoLimit(int seconds) {
    ViewerStepping::SetVideoLimit(seconds);
}

int CImageViewer::GetSlideshowVideoLimit() {
    return ViewerStepping::GetVideoLimit();
}

// Reached when a video ends and when its time limit runs out. The limit is stopped first, so that
// it cannot cut into the next video, which starts its own.
void CImageViewer::OnSlideshowVideoDone() {
    m_stepping.StopVideoLimit();
    if (!m_stepping.IsSlideshowRunning())
        return;
    OnSlideshowTick();
    // PlayVideoInSlideshow held the slideshow's time for the video. If the next picture plays too,
    // the time stays held; otherwise it has to run again here, or the show would stand still.
    if (!m_pVideoPlayer || !m_pVideoPlayer->IsPlaying())
        m_stepping.GoOn();
}

void CImageViewer::SetWindowKeys(KeyTable keys) {
    ViewerFullScreen::SetWindowKeys(std::move(keys));
}

void CImageViewer::SetNeverEnlarge(bool neverEnlarge) {
    ViewerZoom::SetNeverEnlarge(neverEnlarge);
}

bool CImageViewer::GetNeverEnlarge() {
    return ViewerZoom::GetNeverEnlarge();
}

void CImageViewer::AddCommands() {
    // The conditions are evaluated later, not now, so code that changes m_pPicture, full screen or
    // the slideshow calls m_commands.Refresh to bring menus and buttons in line.
    const auto hasPicture = [this] { return m_pPicture != nullptr; };
    const auto transform = [this](Transformation turn) {
        return [this, turn] { Transform(turn); };
    };
    m_commands.Add(ID_IMAGE_ROTATE90, transform(Transformation::Rotate90)).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_ROTATE180, transform(Transformation::Rotate180))
        .EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_ROTATE270, transform(Transformation::Rotate270))
        .EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_FLIPX, transform(Transformation::FlipX)).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_FLIPY, transform(Transformation::FlipY)).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_DELETE, [this] { OnImageDelete(); }).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_DELETE_PERMANENTLY, [this] { OnImageDeletePermanently(); })
        .EnabledWhen(hasPicture);
    AddHistoryCommands(m_commands, [this] { return GetVelDoc(); });
    m_commands.Add(ID_EDIT_PROPERTIES, [this] { OnEditProperties(); }).EnabledWhen([this] {
        return GetVelDoc() != nullptr;
    });

    m_zoom.AddCommands(m_commands);

    const auto step = [this](Step where) { return [this, where] { StepPicture(where); }; };
    m_commands.Add(ID_VIEW_NEXT_PICTURE, step(Step::Next)).EnabledWhen(hasPicture);
    m_commands.Add(ID_VIEW_PREV_PICTURE, step(Step::Previous)).EnabledWhen(hasPicture);
    m_commands.Add(ID_VIEW_FIRST_PICTURE, step(Step::First)).EnabledWhen(hasPicture);
    m_commands.Add(ID_VIEW_LAST_PICTURE, step(Step::Last)).EnabledWhen(hasPicture);
    m_commands
        .Add(ID_VIEW_FULL_SCREEN,
             [this] {
                 if (IsFullScreen())
                     LeaveFullScreen();
                 else
                     EnterFullScreen();
             })
        .EnabledWhen(hasPicture)
        .CheckedWhen([this] { return IsFullScreen(); });
    m_commands
        .Add(ID_VIEW_SLIDESHOW,
             [this] {
                 // Ending the slideshow by its command leaves full screen as well, as
                 // LeaveFullScreen stops both.
                 if (m_stepping.IsSlideshowRunning())
                     LeaveFullScreen();
                 else
                     StartSlideshow();
             })
        .EnabledWhen(hasPicture)
        .CheckedWhen([this] { return m_stepping.IsSlideshowRunning(); });
    m_commands
        .Add(ID_VIEW_ADVANCE_AFTER_TAGGING,
             [this] {
                 TagKeys::SetAdvance(!TagKeys::GetAdvance());
                 m_commands.Refresh();
             })
        .CheckedWhen([] { return TagKeys::GetAdvance(); });
    m_commands.Add(ID_VIEW_COMPARE, [this] { OpenCompareView(2); }).EnabledWhen(hasPicture);
    m_commands.Add(ID_VIEW_COMPARE_FOUR, [this] { OpenCompareView(4); }).EnabledWhen(hasPicture);
}

void CImageViewer::OpenCompareView(int panes) {
    CVelDoc* doc = GetVelDoc();
    if (!doc || !m_pPicture)
        return;
    // With this window as parent and the Qt::Window flag, the comparison is a window of its own
    // but is destroyed along with the viewer, if closing it has not deleted it sooner.
    auto* compare = new CompareView(*doc, GetListOrder(), m_pPicture, panes, this);
    compare->setWindowFlag(Qt::Window);
    compare->setAttribute(Qt::WA_DeleteOnClose);
    compare->resize(window()->size());
    compare->show();
    compare->activateWindow();
}

QWidget* CImageViewer::GetFullScreenWindow() const {
    return m_fullScreen.GetWindow();
}

// Does nothing when full screen is already active, so StartSlideshow can call it in either state.
void CImageViewer::EnterFullScreen() {
    if (m_fullScreen.IsActive() || !m_pPicture)
        return;
    // Full screen shows a video's representative frame; the player stays in the window.
    if (m_pVideoPlayer)
        m_pVideoPlayer->Stop();
    m_fullScreen.Enter([this](QKeyEvent* event) { return OnFullScreenKey(event); },
                       [this] { LeaveFullScreen(); });
    m_commands.Refresh();
}

void CImageViewer::LeaveFullScreen() {
    // The slideshow stops before the player, so if stopping the player reports an end,
    // OnSlideshowVideoDone finds no slideshow and does not step on. DropPicture calls this in a
    // plain window too.
    m_stepping.StopSlideshow();
    if (m_pVideoPlayer)
        m_pVideoPlayer->Stop();
    m_fullScreen.Leave();
    m_commands.Refresh();
}

void CImageViewer::StartSlideshow() {
    if (!m_pPicture)
        return;
    // Full screen comes first because entering it stops the player; a video started earlier would
    // be cut off at once. PlayVideoInSlideshow comes last because it returns unless the slideshow
    // is running.
    EnterFullScreen();
    m_stepping.StartSlideshow();
    PlayVideoInSlideshow();
    m_commands.Refresh();
}

void CImageViewer::PauseSlideshow(bool paused) {
    m_stepping.PauseSlideshow(paused);
}

void CImageViewer::PlayVideoInSlideshow() {
    // A video plays to its end on the full screen before the slideshow goes on.
    if (!m_stepping.IsSlideshowRunning() || !m_pVideoPlayer || !m_pVideoPlayer->isVisible())
        return;
    m_stepping.HoldTime();
    // The player widget stays in the window, and its frames are drawn on the canvas, converted to
    // RGB32.
    m_pVideoPlayer->PlayOnto([this](const QImage& frame) {
        m_pCanvas->ShowFrame(frame.convertToFormat(QImage::Format_RGB32));
    });
    m_stepping.StartVideoLimit();
}

void CImageViewer::OnSlideshowTick() {
    if (!m_stepping.IsSlideshowRunning() || !m_pPicture)
        return;
    CPicture* next = m_stepping.Following();
    if (!next)
        return;
    // In a list of one picture the following picture is the same one: it is not loaded again, but
    // a video in it is played once more.
    if (next != m_pPicture)
        ShowPicture(next);
    PlayVideoInSlideshow();
    // Round and round: after the last comes the first, decoded ahead like any other.
    if (CPicture* following = m_stepping.Following())
        m_stepping.DecodeAheadOf(*following);
}

// Returns true when the key has been used here. Escape is tested first, so no entry in the key
// table can take it over.
bool CImageViewer::OnFullScreenKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        LeaveFullScreen();
        return true;
    }
    if (m_stepping.IsSlideshowRunning() && event->key() == Qt::Key_Space &&
        event->modifiers() == Qt::NoModifier) {
        // A video playing in the slideshow pauses itself; the slideshow waits for its end.
        if (m_pVideoPlayer &&
            m_pVideoPlayer->GetPlayer()->playbackState() != QMediaPlayer::StoppedState)
            m_pVideoPlayer->TogglePlay();
        else
            PauseSlideshow(!m_stepping.IsSlideshowPaused());
        return true;
    }
    // A command of 0 means the key has none. After a command the time is counted anew, so a
    // picture reached by hand is not replaced by a tick already nearly due.
    if (const int command = ViewerFullScreen::CommandOfKey(*event)) {
        m_commands.Run(command);
        m_stepping.RestartTime();
        return true;
    }
    return false;
}

void CImageViewer::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_commands.Refresh();
}

// The window's lease goes with it, so a picture once looked at does not keep its decode until the
// catalogue closes.
CImageViewer::~CImageViewer() = default;

// Gives up this window's lease but keeps m_pPicture; the next GetImage takes a new lease.
void CImageViewer::ReleasePicture() {
    m_image.reset();
}

std::vector<CPicture*> CImageViewer::GetListOrder() const {
    return m_stepping.GetListOrder();
}

// Does nothing without a target. When another window already shows the target, that window is
// asked for through the host and this one keeps its picture, so stepping does not show one picture
// in two windows.
void CImageViewer::StepPicture(Step step) {
    CVelDoc* document = GetVelDoc();
    if (!m_pPicture || !document)
        return;
    CPicture* target = m_stepping.Target(step);
    if (!target)
        return;
    // Full screen shows every picture in place: another window would be behind it.
    for (CView* view : IsFullScreen() ? std::vector<CView*>() : document->GetViews()) {
        const auto* other = dynamic_cast<const CImageViewer*>(view);
        if (other && other != this && other->GetPicture() == target) {
            if (m_pHost)
                m_pHost->OpenImageWindow(*document, *target);
            return;
        }
    }
    ShowPicture(target);
    // Back in the list, the picture looked at last is where the list stands.
    for (CView* view : document->GetViews()) {
        if (auto* list = dynamic_cast<CVelView*>(view))
            list->MakeCurrent(*target);
    }
    // Decodes ahead in the direction of travel: -1 after Previous, and after Last, where the way
    // on leads back; +1 after Next and First.
    m_stepping.DecodeNextAhead(step == Step::Previous || step == Step::Last ? -1 : 1);
}

// The picture must not be null. The old lease is dropped before m_pPicture changes, and
// ShowOnCanvas then takes one on the new picture.
void CImageViewer::ShowPicture(CPicture* pPicture) {
    ReleasePicture();
    m_pPicture = pPicture;
    ShowOnCanvas();
    m_bDecodedAhead = false;
    // Pixels decoded ahead can be shown without waiting. The flag beside them says whether they
    // reach the full size: 1500 x 1000 pixels of a 6000 x 4000 picture give false. They are
    // offered after ShowOnCanvas, which has told the canvas of the new picture.
    if (auto pixels = m_stepping.TakeDecoded(*pPicture)) {
        Image* image = GetImage();
        m_pCanvas->OfferPixels(
            {PictureCanvas::Shown(*pixels),
             pixels->width >= image->GetWidth() && pixels->height >= image->GetHeight()});
        m_bDecodedAhead = true;
    }
    setWindowTitle(ToQString(pPicture->GetBaseName()));
    UpdateToolTip();
    UpdateCaption();
    m_commands.Refresh();
}

CImageViewer::ImageRect CImageViewer::CalcImageRect(int imageWidth, int imageHeight,
                                                    int clientWidth, int clientHeight) {
    const ZoomGeometry::Placement fitted =
        ZoomGeometry::Fit({imageWidth, imageHeight, clientWidth, clientHeight, 1.0}, false);
    return {fitted.x, fitted.y, fitted.width, fitted.height};
}

// The result refers to m_imageRect, which is filled anew by each call; copy it to compare two
// states.
const CImageViewer::ImageRect& CImageViewer::GetImageRect() const {
    const ZoomGeometry::Placement& placement = m_pCanvas->GetPlacement();
    m_imageRect = {placement.x, placement.y, placement.width, placement.height};
    return m_imageRect;
}

const QImage& CImageViewer::GetScaledImage() const {
    return m_pCanvas->GetScaledImage();
}

QSize CImageViewer::GetDecodedSize() const {
    return m_pCanvas->GetDecodedSize();
}

// Gives null without a document or with one of another type, so callers test the result.
CVelDoc* CImageViewer::GetVelDoc() const {
    return dynamic_cast<CVelDoc*>(GetDocument());
}

// The pointer belongs to m_image and may end with the next GetImage or ReleasePicture, so it
// should be fetched again and not stored.
Image* CImageViewer::GetImage() {
    if (!m_pPicture)
        return nullptr;
    // The window holds its lease for its life. When the picture let go of the image because its
    // file changed (a turn, a rename), this lease is of the new file's image.
    m_image = m_pPicture->LeaseImage();
    return m_image.get();
}

void CImageViewer::ShowOnCanvas() {
    m_animation.Stop();
    Image* image = GetImage();
    // A missing image counts as no video here, and the player is hidden.
    ShowVideoControls(dynamic_cast<const VideoImage*>(image) != nullptr);
    // Must follow ShowVideoControls, which hides the player for a still; this call shows it again
    // when the still has a motion part. It also reads m_image, which GetImage set above.
    ShowMotionPhotoControls();
    if (!image || !image->IsValid()) {
        m_pCanvas->Clear();
        return;
    }
    // The canvas gets the full size at once and this function to ask for pixels of at least a
    // given size, so decoding can wait until they are wanted.
    m_pCanvas->SetPicture(QSize(image->GetWidth(), image->GetHeight()), [this](QSize minimum) {
        // The image is fetched anew because the lease may have changed since the picture was set;
        // a captured pointer could be stale.
        Image* decoding = GetImage();
        // In the display's colours, the thumbnails' being sRGB.
        const RgbImage* pixels =
            decoding ? decoding->GetDisplayPixels(minimum.width(), minimum.height()) : nullptr;
        if (!pixels || pixels->IsEmpty())
            return PictureCanvas::Pixels{};
        return PictureCanvas::Pixels{PictureCanvas::Shown(*pixels),
                                     pixels->width >= decoding->GetWidth() &&
                                         pixels->height >= decoding->GetHeight()};
    });
    m_animation.Start(image, m_pPicture->GetFullPath());
}

void CImageViewer::ShowVideoControls(bool video) {
    if (video) {
        ShownVideoPlayer()->SetFile(ToQString(m_pPicture->GetFullPath()));
    } else if (m_pVideoPlayer) {
        // An empty name takes the old file away from the player before it is hidden, so it does
        // not go on with a picture no longer shown.
        m_pVideoPlayer->SetFile({});
        m_pVideoPlayer->hide();
    }
}

// The player is made at the first picture that needs it and then reused, so the signals are
// connected once; a second connection would step the slideshow twice.
VideoPlayer* CImageViewer::ShownVideoPlayer() {
    if (!m_pVideoPlayer) {
        m_pVideoPlayer = new VideoPlayer(this);
        m_pVideoPlayer->setFocusPolicy(Qt::StrongFocus);
        m_pVideoPlayer->installEventFilter(this);
        layout()->addWidget(m_pVideoPlayer);
        connect(m_pVideoPlayer, &VideoPlayer::Finished, this, &CImageViewer::OnSlideshowVideoDone);
        // The representative frame is shown until the video plays, and again once it stops; the
        // keys go where the picture is.
        connect(m_pVideoPlayer, &VideoPlayer::ActiveChanged, this, [this](bool active) {
            if (IsFullScreen())
                return;
            m_pCanvas->setVisible(!active);
            if (active)
                m_pVideoPlayer->setFocus();
            else
                m_pCanvas->setFocus();
        });
    }
    m_pVideoPlayer->show();
    return m_pVideoPlayer;
}

void CImageViewer::ShowMotionPhotoControls() {
    // Looks at m_image directly, so GetImage must have run for this picture. A video already has
    // its player.
    if (!m_pPicture || dynamic_cast<const VideoImage*>(m_image.get()))
        return;
    // A Live Photo's motion is its companion file, played when asked; the still shows till then.
    if (m_pPicture->GetCompanion() &&
        m_pPicture->GetCompanion()->kind == Companion::Kind::LiveVideo) {
        ShownVideoPlayer()->SetFile(ToQString(m_pPicture->GetCompanionPath()));
        return;
    }
    // The format is sniffed first, so files other than JPEG and HEIF are not read whole. A nonzero
    // result from ReadWholeFile means failure, and the picture is then shown as a plain still.
    const ImageFormat format = ImageFormats::SniffFile(m_pPicture->GetFullPath());
    std::vector<std::uint8_t> bytes;
    if ((format != ImageFormat::Jpeg && format != ImageFormat::Heif) ||
        ReadWholeFile(m_pPicture->GetFullPath(), bytes) != 0)
        return;
    const MotionPhoto::Found found = MotionPhoto::Find(bytes);
    if (found.kind == MotionPhoto::Kind::None)
        return;
    if (found.kind == MotionPhoto::Kind::Damaged) {
        ShownVideoPlayer()->SetUnplayable(QTr("The video in this Motion Photo is damaged."));
        return;
    }
    // QByteArray copies the video's bytes, found.length of them from found.offset, as the buffer
    // they come from ends with this function.
    ShownVideoPlayer()->SetEmbedded(
        QByteArray(reinterpret_cast<const char*>(bytes.data()) + found.offset,
                   static_cast<qsizetype>(found.length)));
}

bool CImageViewer::eventFilter(QObject* watched, QEvent* event) {
    // Space plays and pauses a video shown in the window, rather than stepping on.
    const bool video = m_pVideoPlayer && m_pVideoPlayer->isVisible() && !IsFullScreen();
    if (video && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            // Accepting ShortcutOverride makes Qt send the key as a KeyPress instead of firing a
            // shortcut. Both events come for one stroke, so the player is toggled at the KeyPress
            // alone; toggling at both would undo itself.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                m_pVideoPlayer->TogglePlay();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QSize CImageViewer::sizeHint() const {
    // A new image window takes three quarters of the window area, as new document windows do.
    if (const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // An area of 1200 x 800 gives 900 x 600. Outside an MDI area the fixed size below applies.
        if (const QMdiArea* area = frame->mdiArea())
            return area->viewport()->size() * 3 / 4;
    }
    return {640, 480};
}

// Accepts null, which clears the canvas and the title. The layouts are activated before anything
// is measured, because width() and height() below must be the final client size.
void CImageViewer::SetPicture(CPicture* pPicture) {
    m_pPicture = pPicture;
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The client size the frame was given, even before the frame has laid itself out.
    if (frame && frame->layout())
        frame->layout()->activate();
    layout()->activate();
    ShowOnCanvas();
    const Image* image = GetImage();
    const ImageRect fitted =
        image ? CalcImageRect(image->GetWidth(), image->GetHeight(), width(), height())
              : ImageRect{};
    if (fitted.width > 0 && fitted.height > 0) {
        // The frame is resized by the difference, which keeps its borders out of the sum: a
        // picture fitted to 900 x 450 in a client of 900 x 600 gives dw 0 and dh -150, and the
        // frame loses 150 in height.
        const int dw = fitted.width - width();
        const int dh = fitted.height - height();
        // A window that fills the whole area keeps doing so.
        if (frame && !frame->isMaximized())
            frame->resize(frame->width() + dw, frame->height() + dh);
        else if (isWindow())
            resize(fitted.width, fitted.height);
    }
    setWindowTitle(pPicture ? ToQString(pPicture->GetBaseName()) : QString());
    UpdateToolTip();
    UpdateCaption();
    update();
    m_commands.Refresh();
    if (pPicture)
        m_stepping.DecodeNextAhead(1);
    StatusChanged();
}

QString CImageViewer::GetStatusText() const {
    if (!m_pPicture)
        return {};
    const QSize size = m_pCanvas->GetPictureSize();
    const qint64 bytes = QFileInfo(ToQString(m_pPicture->GetFullPath())).size();
    // The caption is joined on and not passed through arg, so a "%1" in a file name stays as it
    // is. A zoom of 0.5 reads "50 %".
    QString text = GetCaptionText() + "  ·  " +
                   QTr("%1 × %2, %3, %4 %")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat))
                       .arg(qRound(m_pCanvas->GetZoom() * 100));
    // What the keys gave the picture, so they are seen to work where no cell shows it.
    const PictureTags& tags = m_pPicture->GetTags();
    if (tags.rating != 0)
        text += ", " + TagMarks::RatingText(tags.rating);
    if (tags.label != ColourLabel::None)
        text += ", " + ToQString(PictureTags::LabelName(tags.label));
    return text;
}

QString CImageViewer::GetCaptionText() const {
    if (!m_pPicture)
        return {};
    const std::vector<CPicture*> order = GetListOrder();
    // The list counts from 0 and the text from 1, so index 2 of 12 pictures reads "3 of 12". A
    // picture outside the list shows its name without a position.
    const auto at = std::find(order.begin(), order.end(), m_pPicture);
    QString text = ToQString(m_pPicture->GetShownFileNames());
    if (at != order.end())
        text = QTr("%1 of %2").arg(at - order.begin() + 1).arg(order.size()) + "  ·  " + text;
    if (!m_pPicture->GetDescription().empty())
        text += "  ·  " + PictureTexts::OneLine(m_pPicture->GetDescription());
    return text;
}

// The status text begins with the caption, so the two are renewed together.
void CImageViewer::UpdateCaption() {
    m_pCanvas->SetCaption(GetCaptionText());
    StatusChanged();
}

void CImageViewer::UpdateToolTip() {
    const std::string description = m_pPicture ? m_pPicture->GetDescription() : std::string();
    // Rich text would swallow "&", "<" and the like: the description is shown as typed.
    setToolTip(description.empty() ? QString() : Qt::convertFromPlainText(ToQString(description)));
}

bool CImageViewer::event(QEvent* event) {
    // The tip shows the description as it is now, also after it was edited elsewhere.
    if (event->type() == QEvent::ToolTip)
        UpdateToolTip();
    return QWidget::event(event);
}

void CImageViewer::FillContextMenu(QMenu& menu) {
    static constexpr CommandSet::MenuItem kDeletes[] = {
        {nullptr, 0},
        {N_("Delete"), ID_IMAGE_DELETE},
        {N_("Delete Permanently"), ID_IMAGE_DELETE_PERMANENTLY},
        {nullptr, 0},
    };
    m_commands.AddToMenu(menu, CommandSet::kTurnItems, m_pPicture != nullptr);
    m_commands.AddToMenu(menu, kDeletes, m_pPicture != nullptr);
    menu.addAction(QTr("Close"), this, &CImageViewer::CloseFrame);
}

void CImageViewer::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    FillContextMenu(menu);
    menu.exec(event->globalPos());
}

void CImageViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    // The edit goes through the document, and its failures are shown here; the new description
    // comes back by OnUpdate.
    if (event->button() == Qt::LeftButton && m_pPicture) {
        if (CVelDoc* doc = GetVelDoc())
            ShowFailures(doc->EditPictureInfo(m_pPicture));
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CImageViewer::Transform(Transformation transformation) {
    // Through the document, which holds the catalogue's lock while the file is turned and then
    // tells every view of the turned picture (HINT_PICTURE_TURNED), this one too.
    if (CVelDoc* doc = GetVelDoc(); doc && m_pPicture)
        doc->TransformPicture(m_pPicture, transformation);
}

// ShowOnCanvas fetches the image again and so gets the turned one. repaint draws at once, where
// update would wait for the event loop.
void CImageViewer::ShowTurned() {
    ShowOnCanvas();
    m_pCanvas->viewport()->repaint();
    StatusChanged();
}

void CImageViewer::OnImageDelete() {
    CPicture* picture = m_pPicture;
    CVelDoc* doc = GetVelDoc();
    // The question is asked only when there is a picture and a document; a refusal leaves
    // everything as it was.
    if (!picture || !doc || !DeleteQuestions::Ask(DeleteQuestions::MoveToTrash({picture})))
        return;
    // The picture that left (to the Trash, or from the disk when no Trash could take it) closes
    // this window; one that stayed keeps it open.
    if (DeleteQuestions::TrashOrOfferDelete(*doc, {picture}, this))
        DropPicture();
}

void CImageViewer::OnImageDeletePermanently() {
    CPicture* picture = m_pPicture;
    CVelDoc* doc = GetVelDoc();
    if (!picture || !doc || !DeleteQuestions::Ask(DeleteQuestions::DeletePermanently({picture})))
        return;
    ShowFailures(doc->DeletePicture(picture, this));
    DropPicture();
}

// The order matters: full screen is left while there is still a picture, the player and the
// animation stop next, and m_pPicture is cleared before Refresh so that the picture commands go
// off. Closing comes last, as the window may not outlive it for long.
void CImageViewer::DropPicture() {
    LeaveFullScreen();
    // The player lets go of the file.
    ShowVideoControls(false);
    m_animation.Stop();
    m_pPicture = nullptr;
    m_pCanvas->Clear();
    m_commands.Refresh();
    CloseFrame();
}

void CImageViewer::OnEditProperties() {
    if (CVelDoc* doc = GetVelDoc())
        doc->EditProperties();
}

// Inside an MDI area the subwindow must close; closing just this widget would leave an empty frame
// behind.
void CImageViewer::CloseFrame() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// Changes sent by this window are skipped, as the method that made them finishes the work itself.
// The others are sorted by kind, and those about one picture are matched by its address.
void CImageViewer::OnUpdate(CView* pSender, const DocumentEvent& event) {
    if (pSender == this)
        return;
    const auto isShown = [this](const CPicture& picture) { return &picture == m_pPicture; };
    event.Visit(EventHandlers{
        [&](const PictureDeleted& deleted) {
            // For the shown picture the window closes now, before the pointer can go stale. For
            // another one the caption waits for the event loop; with this window as the timer's
            // context, the call is dropped if the window is gone by then.
            if (isShown(deleted.picture))
                DropPicture();
            else
                // The list's count changes when the event's work is done.
                QTimer::singleShot(0, this, &CImageViewer::UpdateCaption);
        },
        [this](const PictureAdded&) { UpdateCaption(); },
        [this](const PictureNameChanged&) {
            // The title is set again whichever picture was renamed, and the caption too, since a
            // new name can alter the list's order and with it the position shown.
            if (m_pPicture)
                setWindowTitle(ToQString(m_pPicture->GetBaseName()));
            UpdateCaption();
        },
        [&](const PictureDescribed& described) {
            if (isShown(described.picture)) {
                UpdateToolTip();
                UpdateCaption();
            }
        },
        [this](const PicturesTagged&) { StatusChanged(); },
        [&](const PictureTurned& turned) {
            if (isShown(turned.picture))
                ShowTurned();
        },
        [](const ThumbnailMade&) {},
    });
}
