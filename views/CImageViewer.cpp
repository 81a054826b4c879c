#include "views/CImageViewer.h"

#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "pictures/Image.h"
#include "views/DeleteQuestion.h"
#include "views/QtText.h"
#include "views/Resource.h"
#include "views/RgbImageView.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTextDocument>

CImageViewer::CImageViewer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setMinimumSize(1, 1);
    AddCommands();
}

void CImageViewer::AddCommands() {
    const auto hasPicture = [this] { return m_pPicture != nullptr; };
    const auto transform = [this](void (CPicture::*turn)()) {
        return [this, turn] { Transform(turn); };
    };
    m_commands.Add(ID_IMAGE_ROTATE90, transform(&CPicture::Rotate90)).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_ROTATE180, transform(&CPicture::Rotate180)).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_ROTATE270, transform(&CPicture::Rotate270)).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_FLIPX, transform(&CPicture::FlipX)).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_FLIPY, transform(&CPicture::FlipY)).EnabledWhen(hasPicture);
    m_commands.Add(ID_IMAGE_DELETE, [this] { OnImageDelete(); }).EnabledWhen(hasPicture);
    m_commands.Add(ID_EDIT_PROPERTIES, [this] { OnEditProperties(); }).EnabledWhen([this] {
        return GetVelDoc() != nullptr;
    });
}

void CImageViewer::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_commands.Refresh();
}

CImageViewer::~CImageViewer() {
    // Without this, every picture ever looked at kept its decode until the catalogue closed.
    // A picture that left the catalogue is gone already and must not be touched.
    const CVelDoc* document = GetVelDoc();
    if (m_bHoldsImage && m_pPicture && document && document->FindSlot(m_pPicture) >= 0 &&
        m_pPicture->IsImageLoaded())
        m_pPicture->ReleaseImage();
    m_pPicture = nullptr;
}

CImageViewer::ImageRect CImageViewer::CalcImageRect(int imageWidth, int imageHeight,
                                                    int clientWidth, int clientHeight) {
    ImageRect rect;
    // An undecodable picture reads 0 x 0, and 0 / 0 has no shape to keep.
    if (imageWidth <= 0 || imageHeight <= 0)
        return rect;
    const double heightPerWidth = static_cast<double>(imageHeight) / imageWidth;
    const double widthPerHeight = static_cast<double>(imageWidth) / imageHeight;
    if (imageWidth > imageHeight) {
        rect.width = clientWidth;
        rect.height = static_cast<int>(heightPerWidth * clientWidth);
        if (rect.height > clientHeight) {
            rect.height = clientHeight;
            rect.width = static_cast<int>(widthPerHeight * clientHeight);
        }
    } else {
        rect.height = clientHeight;
        rect.width = static_cast<int>(widthPerHeight * clientHeight);
        if (rect.width > clientWidth) {
            rect.width = clientWidth;
            rect.height = static_cast<int>(heightPerWidth * clientWidth);
        }
    }
    rect.y = static_cast<int>((clientHeight - rect.height) * 0.5);
    rect.x = static_cast<int>((clientWidth - rect.width) * 0.5);
    return rect;
}

CVelDoc* CImageViewer::GetVelDoc() const {
    return dynamic_cast<CVelDoc*>(GetDocument());
}

Image* CImageViewer::GetImage() {
    if (!m_pPicture)
        return nullptr;
    // The window keeps one reference for its life; the picture drops it itself when its file
    // changes (a turn, a rename), and the next use takes a new one.
    if (m_bHoldsImage && m_pPicture->IsImageLoaded()) {
        Image* image = m_pPicture->AcquireImage();
        m_pPicture->ReleaseImage();
        return image;
    }
    m_bHoldsImage = true;
    return m_pPicture->AcquireImage();
}

void CImageViewer::CalcImageRect() {
    Image* image = GetImage();
    const int imageWidth = image ? image->GetWidth() : 0;
    const int imageHeight = image ? image->GetHeight() : 0;
    m_imageRect = CalcImageRect(imageWidth, imageHeight, width(), height());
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
    ForgetPixels();
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The client size the frame was given, even before the frame has laid itself out.
    if (frame && frame->layout())
        frame->layout()->activate();
    CalcImageRect();
    if (m_imageRect.width > 0 && m_imageRect.height > 0) {
        const int dw = m_imageRect.width - width();
        const int dh = m_imageRect.height - height();
        // A window that fills the whole area keeps doing so.
        if (frame && !frame->isMaximized())
            frame->resize(frame->width() + dw, frame->height() + dh);
        else if (isWindow())
            resize(m_imageRect.width, m_imageRect.height);
    }
    setWindowTitle(pPicture ? ToQString(pPicture->GetBaseName()) : QString());
    UpdateToolTip();
    update();
    m_commands.Refresh();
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

void CImageViewer::ForgetPixels() {
    m_decoded = QImage();
    m_bDecodedFull = false;
    m_scaled = QImage();
}

void CImageViewer::PrepareScaled() {
    if (!m_pPicture || m_imageRect.width <= 0 || m_imageRect.height <= 0) {
        m_scaled = QImage();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize target(qMax(1, qRound(m_imageRect.width * ratio)),
                       qMax(1, qRound(m_imageRect.height * ratio)));
    if (!m_scaled.isNull() && m_scaled.size() == target)
        return;
    const bool covers = !m_decoded.isNull() && m_decoded.width() >= target.width() &&
                        m_decoded.height() >= target.height();
    if (!covers && !m_bDecodedFull) {
        // Decode at the smallest scale that covers the window, and again only when it grows
        // past that.
        Image* image = GetImage();
        const RgbImage* pixels =
            image ? image->GetPixels(target.width(), target.height()) : nullptr;
        if (!pixels || pixels->IsEmpty()) {
            m_scaled = QImage();
            return;
        }
        m_decoded = ViewOfPixels(*pixels).copy();
        m_bDecodedFull =
            m_decoded.width() >= image->GetWidth() && m_decoded.height() >= image->GetHeight();
    }
    m_scaled = m_decoded.size() == target
                   ? m_decoded
                   : m_decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_scaled.setDevicePixelRatio(ratio);
}

void CImageViewer::paintEvent(QPaintEvent*) {
    PrepareScaled();
    if (m_scaled.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(m_imageRect.x, m_imageRect.y), m_scaled);
}

void CImageViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_pPicture)
        CalcImageRect();
}

void CImageViewer::FillContextMenu(QMenu& menu) {
    const auto add = [&](const char* text, int id) {
        menu.addAction(tr(text), this, [this, id] { m_commands.Run(id); })->setEnabled(m_pPicture);
    };
    add("Rotate 90 Right", ID_IMAGE_ROTATE90);
    add("Rotate 180 Right", ID_IMAGE_ROTATE180);
    add("Rotate 270 Right", ID_IMAGE_ROTATE270);
    menu.addSeparator();
    add("Flip X", ID_IMAGE_FLIPX);
    add("Flip Y", ID_IMAGE_FLIPY);
    menu.addSeparator();
    add("Delete", ID_IMAGE_DELETE);
    menu.addSeparator();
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
            doc->EditPictureInfo(m_pPicture);
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CImageViewer::Transform(void (CPicture::*transform)()) {
    if (!m_pPicture)
        return;
    (m_pPicture->*transform)();
    ForgetPixels();
    CalcImageRect();
    repaint();
    // The picture's thumbnails were made again: the catalogue's lists draw them anew, so a
    // turned picture is not shown the old way round beside its window.
    if (CVelDoc* doc = GetVelDoc()) {
        for (CView* view : doc->GetViews()) {
            auto* widget = dynamic_cast<QWidget*>(view);
            if (!widget || widget == this)
                continue;
            // A view's own update leaves its opaque children (the item views) as they were.
            for (QWidget* part : widget->findChildren<QWidget*>())
                part->update();
        }
    }
}

void CImageViewer::OnImageDelete() {
    if (!m_pPicture)
        return;
    CPicture* picture = m_pPicture;
    if (!DeleteQuestion::Ask({picture}))
        return;
    if (CVelDoc* doc = GetVelDoc())
        doc->DeletePicture(picture, this);
    DropPicture();
}

void CImageViewer::DropPicture() {
    m_pPicture = nullptr;
    ForgetPixels();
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

void CImageViewer::OnUpdate(CView* pSender, int hint, CObject* pHint) {
    if (pSender == this)
        return;
    if (hint == HINT_PICTURE_DELETED) {
        const auto* deleted = dynamic_cast<CPictureHint*>(pHint);
        if (deleted && m_pPicture && deleted->m_pPicture == m_pPicture)
            DropPicture();
    } else if (hint == HINT_PICTURE_NAME_CHANGED) {
        if (m_pPicture)
            setWindowTitle(ToQString(m_pPicture->GetBaseName()));
    }
}
