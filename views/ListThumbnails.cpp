#include "views/ListThumbnails.h"

#include "pictures/CPicture.h"
#include "views/RgbImageView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPixmapCache>

#include <algorithm>
#include <atomic>
#include <cmath>

ListThumbnails::ListThumbnails(std::function<void(int slot)> onReady)
    : m_bitmaps(ListBitmapCache::kDefaultBudget, std::move(onReady)) {
    AllowScreensOfCells();
}

void ListThumbnails::Restart() {
    static std::atomic<quint64> documentsShown{0};
    m_strCellKeyPrefix = QStringLiteral("vel-list-%1-").arg(++documentsShown);
    m_bitmaps.Clear();
}

void ListThumbnails::SetSide(int side) {
    if (side == m_nSide)
        return;
    m_nSide = side;
    m_placeholder = QPixmap();
}

void ListThumbnails::AllowScreensOfCells() {
    // Qt's default (10 MB) holds a screen of 100-pixel cells, but hardly one of 400-pixel cells
    // (640 kB each): scrolling back would make each again. 16 MB holds two screens of a full-HD
    // window of them.
    constexpr int kCellCacheKilobytes = 16 * 1024;
    if (QPixmapCache::cacheLimit() < kCellCacheKilobytes)
        QPixmapCache::setCacheLimit(kCellCacheKilobytes);
}

QPixmap ListThumbnails::MakeCell(const RgbImage* pListBitmap, qreal devicePixelRatio,
                                 int cellSide) {
    const qreal ratio = std::max<qreal>(devicePixelRatio, 1.0);
    const int side = CellPixels(cellSide, ratio);
    // What the thumbnail leaves of the cell shows the list's own background.
    QImage cell(side, side, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    if (pListBitmap && !pListBitmap->IsEmpty()) {
        // The whole picture, its shape kept, in the middle of the square: a portrait thumbnail
        // (100 x 133 and taller) loses nothing.
        const QSize fitted = QSize(pListBitmap->width, pListBitmap->height)
                                 .scaled(side, side, Qt::KeepAspectRatio)
                                 .expandedTo(QSize(1, 1));
        const QImage scaled = ViewOfPixels(*pListBitmap)
                                  .scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&cell);
        painter.drawImage(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2),
                          scaled);
    }
    QPixmap pixmap = QPixmap::fromImage(cell);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void ListThumbnails::AddMark(QPixmap& cell, CellMark mark) {
    const qreal ratio = cell.devicePixelRatio();
    const qreal side = cell.width() / ratio;
    const qreal disc = std::max<qreal>(12, side / 5);
    const QRectF place(side * 0.06, side - disc - side * 0.06, disc, disc);
    QPainter painter(&cell);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 160));
    painter.drawEllipse(place);
    const QPointF centre = place.center();
    const qreal arm = disc * 0.22;
    if (mark == CellMark::Play) {
        const QPointF triangle[] = {centre + QPointF(-arm * 0.8, -arm),
                                    centre + QPointF(-arm * 0.8, arm),
                                    centre + QPointF(arm * 1.2, 0)};
        painter.setBrush(Qt::white);
        painter.drawPolygon(triangle, 3);
        return;
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, arm * 0.6, arm * 0.6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, std::max<qreal>(1, disc * 0.07)));
    painter.drawEllipse(centre, arm * 1.35, arm * 1.35);
    if (mark == CellMark::Live) {
        painter.setPen(QPen(Qt::white, std::max<qreal>(1, disc * 0.05), Qt::DotLine));
        painter.drawEllipse(centre, arm * 1.85, arm * 1.85);
    }
}

qreal ListThumbnails::DensestScreenRatio() {
    return qGuiApp ? std::max<qreal>(qGuiApp->devicePixelRatio(), 1.0) : 1.0;
}

int ListThumbnails::CellPixels(int side, qreal devicePixelRatio) {
    return static_cast<int>(std::ceil(side * std::max<qreal>(devicePixelRatio, 1.0)));
}

QPixmap ListThumbnails::MakePlaceholderCell(const QPalette& palette, int side) {
    QImage cell(side, side, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const auto mix = [&](double share) {
        return QColor::fromRgbF(
            static_cast<float>(base.redF() + (text.redF() - base.redF()) * share),
            static_cast<float>(base.greenF() + (text.greenF() - base.greenF()) * share),
            static_cast<float>(base.blueF() + (text.blueF() - base.blueF()) * share));
    };
    QPainter painter(&cell);
    painter.setPen(mix(0.18));
    painter.setBrush(mix(0.07));
    // Where a landscape picture's thumbnail will stand, in the middle of the cell.
    const int height = side * 3 / 4;
    painter.drawRect(0, (side - height) / 2, side - 1, height - 1);
    return QPixmap::fromImage(cell);
}

QPixmap ListThumbnails::CellOf(const CPicture* picture, int slot) const {
    // Drawn for the densest screen, so a cell is sharp wherever its window is.
    const qreal ratio = DensestScreenRatio();
    if (!picture)
        return MakeCell(nullptr, ratio, m_nSide);
    if (picture->GetListBitmapPath().empty()) {
        if (m_placeholder.isNull())
            m_placeholder = MakePlaceholderCell(QGuiApplication::palette(), m_nSide);
        return m_placeholder;
    }
    const std::uint64_t version = picture->GetListBitmapVersion();
    // A picture that made a new list bitmap (after a turn) gets a new cell.
    const QString key = CellKey(slot, version);
    QPixmap cell;
    if (QPixmapCache::find(key, &cell) && cell.devicePixelRatio() == ratio)
        return cell;
    const ListBitmapCache::Lookup lookup =
        m_bitmaps.Get(slot, version, SourceOf(*picture, m_nSide, ratio));
    cell = MakeCell(lookup.bitmap.get(), ratio, m_nSide);
    if (lookup.bitmap && picture->IsVideo())
        AddMark(cell, CellMark::Play);
    else if (lookup.bitmap && picture->GetCompanion() &&
             picture->GetCompanion()->kind == Companion::Kind::LiveVideo)
        AddMark(cell, CellMark::Live);
    else if (lookup.bitmap && picture->IsMotionPhoto())
        AddMark(cell, CellMark::Motion);
    // Until it is ready, the bitmap of the old size scaled (while the slider is dragged), else
    // blank: drawn, not kept.
    if (lookup.ready)
        QPixmapCache::insert(key, cell);
    return cell;
}

ListBitmapCache::Source ListThumbnails::SourceOf(const CPicture& picture, int side, qreal ratio) {
    const int pixels = CellPixels(side, ratio);
    ListBitmapCache::Source source{picture.GetListBitmapPath(), {}, pixels};
    // A cell of more than 100 device pixels (a larger thumbnail size, or a high-density screen)
    // is drawn from the 400-pixel thumbnail: the 100-pixel one would be enlarged.
    if (!source.path.empty() && pixels > kCellSize)
        source.sharpPath = picture.GetThumbFullPath(CPicture::kThumb400);
    return source;
}

QString ListThumbnails::CellKey(int slot, std::uint64_t version) const {
    return m_strCellKeyPrefix + QString::number(slot) + '-' + QString::number(version) + '-' +
           QString::number(m_nSide);
}

void ListThumbnails::Prefetch(const CPicture& picture, int slot) const {
    QPixmap drawn;
    if (!QPixmapCache::find(CellKey(slot, picture.GetListBitmapVersion()), &drawn))
        m_bitmaps.Get(slot, picture.GetListBitmapVersion(),
                      SourceOf(picture, m_nSide, DensestScreenRatio()));
}
