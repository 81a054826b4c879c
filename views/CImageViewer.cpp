#include "views/CImageViewer.h"

#include "catalogue/CVelDoc.h"
#include "catalogue/DeleteQuestions.h"
#include "framework/Failures.h"
#include "pictures/AlphaBlend.h"
#include "pictures/CPicture.h"
#include "pictures/FileOperations.h"
#include "pictures/GifImage.h"
#include "pictures/Image.h"
#include "pictures/ImageFormats.h"
#include "pictures/MotionPhoto.h"
#include "pictures/PictureAnimation.h"
#include "pictures/VideoImage.h"
#include "pictures/WebPImage.h"
#include "views/CVelView.h"
#include "views/CompareView.h"
#include "views/FullScreenWindow.h"
#include "views/HistoryCommands.h"
#include "views/IImageWindowHost.h"
#include "views/Loupe.h"
#include "views/PictureCanvas.h"
#include "views/PictureListModel.h"
#include "views/QtText.h"
#include "views/Resource.h"
#include "views/RgbImageView.h"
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

#include <algorithm>

namespace {

// Squares of the checkerboard under transparent parts, in decoded pixels: about this size on
// screen when the picture is fitted.
constexpr int kCheckerSquare = 8;

// What the window draws of decoded pixels: over the checkerboard where they are transparent.
QImage ShownImage(const RgbImage& pixels) {
    if (pixels.alpha.empty())
        return ViewOfPixels(pixels).convertToFormat(QImage::Format_RGB32);
    RgbImage opaque = pixels;
    AlphaBlend::OverCheckerboardInPlace(opaque, kCheckerSquare);
    return ViewOfPixels(opaque).convertToFormat(QImage::Format_RGB32);
}

// Fit shows a small picture at 100 %, as other viewers do, until the user asks otherwise.
bool g_neverEnlarge = true;
int g_slideshowInterval = CImageViewer::kDefaultSlideshowInterval;

CImageViewer::KeyTable& WindowKeys() {
    static CImageViewer::KeyTable keys;
    return keys;
}

} // namespace

CImageViewer::CImageViewer(QWidget* parent) : QWidget(parent), m_pCanvas(new PictureCanvas) {
    setMinimumSize(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pCanvas);
    setFocusProxy(m_pCanvas);
    // Z held shows the picture at 100 % under the pointer.
    new Loupe(m_pCanvas, [this]() -> const RgbImage* {
        Image* image = GetImage();
        return image ? image->GetPixels(image->GetWidth(), image->GetHeight()) : nullptr;
    });
    TagKeys::Watch({m_pCanvas}, {[this] { return GetVelDoc(); },
                                 [this] {
                                     const CVelDoc* doc = GetVelDoc();
                                     const int slot = doc ? doc->FindSlot(m_pPicture) : -1;
                                     return slot < 0 ? std::vector<int>{} : std::vector<int>{slot};
                                 },
                                 [this] {
                                     if (TagKeys::GetAdvance())
                                         StepPicture(Step::Next);
                                 }});
    m_pCanvas->installEventFilter(this);
    m_pCanvas->SetNeverEnlarge(g_neverEnlarge);
    connect(m_pCanvas, &PictureCanvas::ZoomChanged, this, [this] {
        m_commands.Refresh();
        StatusChanged();
    });
    m_slideshowTimer.setInterval(g_slideshowInterval);
    connect(&m_slideshowTimer, &QTimer::timeout, this, &CImageViewer::OnSlideshowTick);
    m_animationTimer.setSingleShot(true);
    connect(&m_animationTimer, &QTimer::timeout, this, &CImageViewer::AdvanceAnimation);
    AddCommands();
}

void CImageViewer::SetSlideshowInterval(int milliseconds) {
    g_slideshowInterval = milliseconds > 0 ? milliseconds : kDefaultSlideshowInterval;
}

int CImageViewer::GetSlideshowInterval() {
    return g_slideshowInterval;
}

void CImageViewer::SetWindowKeys(KeyTable keys) {
    WindowKeys() = std::move(keys);
}

void CImageViewer::SetNeverEnlarge(bool neverEnlarge) {
    g_neverEnlarge = neverEnlarge;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* viewer = qobject_cast<CImageViewer*>(widget)) {
            viewer->m_pCanvas->SetNeverEnlarge(neverEnlarge);
            viewer->m_commands.Refresh();
        }
    }
}

bool CImageViewer::GetNeverEnlarge() {
    return g_neverEnlarge;
}

void CImageViewer::AddCommands() {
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

    const auto hasSize = [this] { return !m_pCanvas->GetPictureSize().isEmpty(); };
    m_commands.Add(ID_VIEW_ZOOM_IN, [this] { m_pCanvas->ZoomIn(); }).EnabledWhen([this, hasSize] {
        return hasSize() && m_pCanvas->GetZoom() < ZoomGeometry::kMaxZoom;
    });
    m_commands.Add(ID_VIEW_ZOOM_OUT, [this] { m_pCanvas->ZoomOut(); }).EnabledWhen([this, hasSize] {
        return hasSize() && m_pCanvas->GetZoom() > ZoomGeometry::kMinZoom;
    });
    m_commands.Add(ID_VIEW_ZOOM_FIT, [this] { m_pCanvas->ZoomToFit(); })
        .EnabledWhen(hasSize)
        .CheckedWhen([this] { return m_pCanvas->IsFitted(); });
    m_commands.Add(ID_VIEW_ZOOM_100, [this] { m_pCanvas->ZoomTo(1.0); })
        .EnabledWhen(hasSize)
        .CheckedWhen([this] { return !m_pCanvas->IsFitted() && m_pCanvas->GetZoom() == 1.0; });
    m_commands.Add(ID_VIEW_NEVER_ENLARGE, [] { SetNeverEnlarge(!g_neverEnlarge); }).CheckedWhen([] {
        return g_neverEnlarge;
    });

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
                 if (m_bSlideshow)
                     LeaveFullScreen();
                 else
                     StartSlideshow();
             })
        .EnabledWhen(hasPicture)
        .CheckedWhen([this] { return m_bSlideshow; });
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
    auto* compare = new CompareView(*doc, GetListOrder(), m_pPicture, panes, this);
    compare->setWindowFlag(Qt::Window);
    compare->setAttribute(Qt::WA_DeleteOnClose);
    compare->resize(window()->size());
    compare->show();
    compare->activateWindow();
}

QWidget* CImageViewer::GetFullScreenWindow() const {
    return m_pFullScreen;
}

void CImageViewer::EnterFullScreen() {
    if (m_pFullScreen || !m_pPicture)
        return;
    // Full screen shows a video's representative frame; the player stays in the window.
    if (m_pVideoPlayer)
        m_pVideoPlayer->Stop();
    auto* window = new FullScreenWindow(m_pCanvas, this);
    window->onKey = [this](QKeyEvent* event) { return OnFullScreenKey(event); };
    window->onClose = [this] { LeaveFullScreen(); };
    m_pFullScreen = window;
    m_pCanvas->SetFullScreenLook(true);
    window->ShowOn(this);
    m_pCanvas->setFocus();
    m_commands.Refresh();
}

void CImageViewer::LeaveFullScreen() {
    m_bSlideshow = false;
    m_slideshowTimer.stop();
    if (m_pVideoPlayer)
        m_pVideoPlayer->Stop();
    if (m_pFullScreen) {
        m_pCanvas->SetFullScreenLook(false);
        // Back above a video's player.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_pCanvas);
        m_pCanvas->show();
        m_pFullScreen->hide();
        m_pFullScreen->deleteLater();
        m_pFullScreen = nullptr;
        // The keys come back to this window: without a window manager to do it (or with one
        // that leaves the focus where the closed window was), the next key would go nowhere.
        window()->activateWindow();
        m_pCanvas->setFocus();
    }
    m_commands.Refresh();
}

void CImageViewer::StartSlideshow() {
    if (!m_pPicture)
        return;
    EnterFullScreen();
    m_bSlideshow = true;
    m_slideshowTimer.setInterval(g_slideshowInterval);
    m_slideshowTimer.start();
    PlayVideoInSlideshow();
    m_commands.Refresh();
}

void CImageViewer::PauseSlideshow(bool paused) {
    if (!m_bSlideshow)
        return;
    if (paused)
        m_slideshowTimer.stop();
    else
        m_slideshowTimer.start();
}

void CImageViewer::PlayVideoInSlideshow() {
    // A video plays to its end on the full screen before the slideshow goes on.
    if (!m_bSlideshow || !m_pVideoPlayer || !m_pVideoPlayer->isVisible())
        return;
    m_slideshowTimer.stop();
    m_pVideoPlayer->PlayOnto([this](const QImage& frame) {
        m_pCanvas->ShowFrame(frame.convertToFormat(QImage::Format_RGB32));
    });
}

void CImageViewer::OnSlideshowTick() {
    const std::vector<CPicture*> order = GetListOrder();
    if (!m_bSlideshow || order.empty() || !m_pPicture)
        return;
    const auto at = std::find(order.begin(), order.end(), m_pPicture) - order.begin();
    const auto next =
        static_cast<std::size_t>((at + 1) % static_cast<std::ptrdiff_t>(order.size()));
    if (order[next] != m_pPicture)
        ShowPicture(order[next]);
    PlayVideoInSlideshow();
    // Round and round: after the last comes the first, decoded ahead like any other.
    const std::size_t following = (next + 1) % order.size();
    const QSize fit = GetFitSize();
    m_decodeAhead.Request(order[following]->GetFullPath(), fit.width(), fit.height());
}

bool CImageViewer::OnFullScreenKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        LeaveFullScreen();
        return true;
    }
    if (m_bSlideshow && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // A video playing in the slideshow pauses itself; the slideshow waits for its end.
        if (m_pVideoPlayer &&
            m_pVideoPlayer->GetPlayer()->playbackState() != QMediaPlayer::StoppedState)
            m_pVideoPlayer->TogglePlay();
        else
            PauseSlideshow(m_slideshowTimer.isActive());
        return true;
    }
    // "+" comes with Shift on most keyboards, and the keypad's keys with their own modifier.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QKeySequence pressed(event->keyCombination());
    const QKeySequence unshifted(QKeyCombination(modifiers, Qt::Key(event->key())));
    for (const auto& [sequence, id] : WindowKeys()) {
        if (sequence == pressed || sequence == unshifted) {
            m_commands.Run(id);
            // A step during the slideshow starts the picture's time afresh.
            if (m_bSlideshow && m_slideshowTimer.isActive())
                m_slideshowTimer.start();
            return true;
        }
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

void CImageViewer::ReleasePicture() {
    m_image.reset();
}

std::vector<CPicture*> CImageViewer::GetListOrder() const {
    std::vector<CPicture*> order;
    const CVelDoc* document = GetVelDoc();
    if (!document)
        return order;
    for (CView* view : document->GetViews()) {
        if (const auto* list = dynamic_cast<const CVelView*>(view)) {
            const PictureListModel* model = list->GetModel();
            for (int row = 0; row < model->rowCount(); ++row)
                order.push_back(model->PictureOfRow(row));
            return order;
        }
    }
    for (int slot : PictureListModel::SortedSlots(*document))
        order.push_back(document->GetPicture(slot));
    return order;
}

void CImageViewer::StepPicture(Step step) {
    CVelDoc* document = GetVelDoc();
    if (!m_pPicture || !document)
        return;
    const std::vector<CPicture*> order = GetListOrder();
    if (order.empty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const auto at = std::find(order.begin(), order.end(), m_pPicture) - order.begin();
    std::ptrdiff_t to = 0;
    switch (step) {
    case Step::Next:
        // A picture the list leaves out (filtered away) steps to the list's first.
        to = at == count ? 0 : at + 1;
        break;
    case Step::Previous:
        to = at == count ? count - 1 : at - 1;
        break;
    case Step::First:
        to = 0;
        break;
    case Step::Last:
        to = count - 1;
        break;
    }
    if (to < 0 || to >= count || order[static_cast<std::size_t>(to)] == m_pPicture)
        return;
    CPicture* target = order[static_cast<std::size_t>(to)];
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
    DecodeNextAhead(step == Step::Previous || step == Step::Last ? -1 : 1);
}

void CImageViewer::ShowPicture(CPicture* pPicture) {
    ReleasePicture();
    m_pPicture = pPicture;
    ShowOnCanvas();
    const QSize fit = GetFitSize();
    m_bDecodedAhead = false;
    if (auto pixels = m_decodeAhead.Take(pPicture->GetFullPath(), fit.width(), fit.height())) {
        Image* image = GetImage();
        m_pCanvas->OfferPixels({ShownImage(*pixels), pixels->width >= image->GetWidth() &&
                                                         pixels->height >= image->GetHeight()});
        m_bDecodedAhead = true;
    }
    setWindowTitle(ToQString(pPicture->GetBaseName()));
    UpdateToolTip();
    UpdateCaption();
    m_commands.Refresh();
}

QSize CImageViewer::GetFitSize() const {
    return m_pCanvas->viewport()->size() * m_pCanvas->viewport()->devicePixelRatioF();
}

void CImageViewer::DecodeNextAhead(int direction) {
    const std::vector<CPicture*> order = GetListOrder();
    const auto at = std::find(order.begin(), order.end(), m_pPicture) - order.begin();
    const auto next = at + direction;
    if (at == static_cast<std::ptrdiff_t>(order.size()) || next < 0 ||
        next >= static_cast<std::ptrdiff_t>(order.size()))
        return;
    const QSize fit = GetFitSize();
    m_decodeAhead.Request(order[static_cast<std::size_t>(next)]->GetFullPath(), fit.width(),
                          fit.height());
}

CImageViewer::ImageRect CImageViewer::CalcImageRect(int imageWidth, int imageHeight,
                                                    int clientWidth, int clientHeight) {
    const ZoomGeometry::Placement fitted =
        ZoomGeometry::Fit({imageWidth, imageHeight, clientWidth, clientHeight, 1.0}, false);
    return {fitted.x, fitted.y, fitted.width, fitted.height};
}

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

CVelDoc* CImageViewer::GetVelDoc() const {
    return dynamic_cast<CVelDoc*>(GetDocument());
}

Image* CImageViewer::GetImage() {
    if (!m_pPicture)
        return nullptr;
    // The window holds its lease for its life. When the picture let go of the image because its
    // file changed (a turn, a rename), this lease is of the new file's image.
    m_image = m_pPicture->LeaseImage();
    return m_image.get();
}

void CImageViewer::ShowOnCanvas() {
    m_animationTimer.stop();
    m_pAnimation.reset();
    Image* image = GetImage();
    ShowVideoControls(dynamic_cast<const VideoImage*>(image) != nullptr);
    ShowMotionPhotoControls();
    if (!image || !image->IsValid()) {
        m_pCanvas->Clear();
        return;
    }
    m_pCanvas->SetPicture(QSize(image->GetWidth(), image->GetHeight()), [this](QSize minimum) {
        Image* decoding = GetImage();
        // In the display's colours, the thumbnails' being sRGB.
        const RgbImage* pixels =
            decoding ? decoding->GetDisplayPixels(minimum.width(), minimum.height()) : nullptr;
        if (!pixels || pixels->IsEmpty())
            return PictureCanvas::Pixels{};
        return PictureCanvas::Pixels{ShownImage(*pixels),
                                     pixels->width >= decoding->GetWidth() &&
                                         pixels->height >= decoding->GetHeight()};
    });
    StartAnimation();
}

void CImageViewer::ShowVideoControls(bool video) {
    if (video) {
        ShownVideoPlayer()->SetFile(ToQString(m_pPicture->GetFullPath()));
    } else if (m_pVideoPlayer) {
        m_pVideoPlayer->SetFile({});
        m_pVideoPlayer->hide();
    }
}

VideoPlayer* CImageViewer::ShownVideoPlayer() {
    if (!m_pVideoPlayer) {
        m_pVideoPlayer = new VideoPlayer(this);
        m_pVideoPlayer->setFocusPolicy(Qt::StrongFocus);
        m_pVideoPlayer->installEventFilter(this);
        layout()->addWidget(m_pVideoPlayer);
        connect(m_pVideoPlayer, &VideoPlayer::Finished, this, [this] {
            if (!m_bSlideshow)
                return;
            OnSlideshowTick();
            if (!m_pVideoPlayer->IsPlaying())
                m_slideshowTimer.start();
        });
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
    if (!m_pPicture || dynamic_cast<const VideoImage*>(m_image.get()))
        return;
    const ImageFormat format = ImageFormats::SniffFile(m_pPicture->GetFullPath());
    std::vector<std::uint8_t> bytes;
    if ((format != ImageFormat::Jpeg && format != ImageFormat::Heif) ||
        ReadWholeFile(m_pPicture->GetFullPath(), bytes) != 0)
        return;
    const MotionPhoto::Found found = MotionPhoto::Find(bytes);
    if (found.kind == MotionPhoto::Kind::None)
        return;
    if (found.kind == MotionPhoto::Kind::Damaged) {
        ShownVideoPlayer()->SetUnplayable(tr("The video in this Motion Photo is damaged."));
        return;
    }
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
            event->accept();
            if (event->type() == QEvent::KeyPress)
                m_pVideoPlayer->TogglePlay();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CImageViewer::StartAnimation() {
    const Image* image = GetImage();
    const auto* webp = dynamic_cast<const WebPImage*>(image);
    if (!m_pPicture || (!dynamic_cast<const GifImage*>(image) && !(webp && webp->IsAnimated())))
        return;
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(m_pPicture->GetFullPath(), bytes) != 0)
        return;
    auto animation = PictureAnimation::FromBytes(std::move(bytes));
    if (!animation || !animation->IsAnimated())
        return;
    m_pAnimation = std::move(animation);
    AdvanceAnimation();
}

void CImageViewer::AdvanceAnimation() {
    if (!m_pAnimation)
        return;
    const int plays = m_pAnimation->GetPlayCount();
    const bool lastFrame = m_pAnimation->GetFrameIndex() == m_pAnimation->GetFrameCount() - 1;
    // Played as often as the file asks: the last frame stays.
    if (plays > 0 && lastFrame && m_pAnimation->GetRestarts() + 1 >= plays) {
        m_animationTimer.stop();
        return;
    }
    // A file that breaks off mid-frame shows what it drew and plays on from the start.
    m_pAnimation->Advance();
    m_pCanvas->ShowFrame(ShownImage(m_pAnimation->GetScreen()));
    m_animationTimer.start(m_pAnimation->GetDelayMs());
}

QSize CImageViewer::sizeHint() const {
    // A new image window takes three quarters of the window area, as new document windows do.
    if (const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (const QMdiArea* area = frame->mdiArea())
            return area->viewport()->size() * 3 / 4;
    }
    return {640, 480};
}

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
        DecodeNextAhead(1);
    StatusChanged();
}

QString CImageViewer::GetStatusText() const {
    if (!m_pPicture)
        return {};
    const QSize size = m_pCanvas->GetPictureSize();
    const qint64 bytes = QFileInfo(ToQString(m_pPicture->GetFullPath())).size();
    QString text = GetCaptionText() + "  ·  " +
                   tr("%1 × %2, %3, %4 %")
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
    const auto at = std::find(order.begin(), order.end(), m_pPicture);
    QString text = ToQString(m_pPicture->GetImageName());
    if (at != order.end())
        text = tr("%1 of %2").arg(at - order.begin() + 1).arg(order.size()) + "  ·  " + text;
    if (!m_pPicture->GetDescription().empty())
        text += "  ·  " + PictureListModel::OneLine(m_pPicture->GetDescription());
    return text;
}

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
        {QT_TR_NOOP("Delete"), ID_IMAGE_DELETE},
        {QT_TR_NOOP("Delete Permanently"), ID_IMAGE_DELETE_PERMANENTLY},
        {nullptr, 0},
    };
    m_commands.AddToMenu(menu, CommandSet::kTurnItems, m_pPicture != nullptr);
    m_commands.AddToMenu(menu, kDeletes, m_pPicture != nullptr);
    menu.addAction(tr("Close"), this, &CImageViewer::CloseFrame);
}

void CImageViewer::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    FillContextMenu(menu);
    menu.exec(event->globalPos());
}

void CImageViewer::mouseDoubleClickEvent(QMouseEvent* event) {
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

void CImageViewer::ShowTurned() {
    ShowOnCanvas();
    m_pCanvas->viewport()->repaint();
    StatusChanged();
}

void CImageViewer::OnImageDelete() {
    CPicture* picture = m_pPicture;
    CVelDoc* doc = GetVelDoc();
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
    doc->DeletePicture(picture, this);
    DropPicture();
}

void CImageViewer::DropPicture() {
    LeaveFullScreen();
    // The player lets go of the file.
    ShowVideoControls(false);
    m_animationTimer.stop();
    m_pAnimation.reset();
    m_pPicture = nullptr;
    m_pCanvas->Clear();
    m_commands.Refresh();
    CloseFrame();
}

void CImageViewer::OnEditProperties() {
    if (CVelDoc* doc = GetVelDoc())
        doc->EditProperties();
}

void CImageViewer::CloseFrame() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void CImageViewer::OnUpdate(CView* pSender, const DocumentEvent& event) {
    if (pSender == this)
        return;
    const auto isShown = [this](const CPicture& picture) { return &picture == m_pPicture; };
    event.Visit(EventHandlers{
        [&](const PictureDeleted& deleted) {
            if (isShown(deleted.picture))
                DropPicture();
            else
                // The list's count changes when the event's work is done.
                QTimer::singleShot(0, this, &CImageViewer::UpdateCaption);
        },
        [this](const PictureAdded&) { UpdateCaption(); },
        [this](const PictureNameChanged&) {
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
