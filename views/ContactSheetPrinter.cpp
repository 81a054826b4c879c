#include "views/ContactSheetPrinter.h"

#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "pictures/thumbnails/BitmapPrefetch.h"
#include "views/ContactSheetLayout.h"
#include "views/PictureListModel.h"
#include "views/QtText.h"
#include "views/RgbImageView.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

namespace {

// Points per device pixel on the printer, so that the layout is the same on every resolution.
double PointScale(const QPrinter& printer) {
    // The factor from layout units to printer dots: at 600 dots per inch it is 8.33, so a
    // 100-point box is about 833 dots wide.
    return printer.resolution() / 72.0;
}

// The printer's page with each margin at least the sheet's minimum.
QPageLayout SheetPageLayout(const QPrinter& printer) {
    QPageLayout page = printer.pageLayout();
    const QMarginsF margins = page.margins(QPageLayout::Millimeter);
    const double least = ContactSheetPrinter::kMinimumMarginMillimetres;
    // The units come first because setMargins reads its numbers in the layout's current units. A 5
    // mm margin becomes 12 mm, while one of 20 mm stays.
    page.setUnits(QPageLayout::Millimeter);
    page.setMargins(QMarginsF(std::max(margins.left(), least), std::max(margins.top(), least),
                              std::max(margins.right(), least), std::max(margins.bottom(), least)));
    return page;
}

ContactSheetLayout LayoutFor(const QPrinter& printer) {
    // Measured with the widened margins even while the printer still has its own, so PageCount can
    // leave the printer unchanged and still match Print.
    const QRectF printable = SheetPageLayout(printer).paintRect(QPageLayout::Point);
    return ContactSheetLayout::ForPage(printable.width(), printable.height());
}

// Fonts sized in layout units: the painter's scale turns them into points.
QFont LayoutFont(int size, bool bold = false) {
    QFont font;
    // A pixel size is scaled by the painter alone. A point size would also be converted by the
    // printer's resolution, and the text would come out far too large.
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

void DrawHeader(QPainter& painter, const ContactSheetLayout& layout, const CVelDoc& document,
                int page, int pageCount) {
    const QRectF header = layout.HeaderRect();
    const std::vector<QString> texts = ContactSheetPrinter::HeaderTexts(document, page, pageCount);
    painter.setFont(LayoutFont(16, true));
    painter.drawText(QRectF(header.left(), header.top(), header.width(), 20),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts.front());
    painter.setFont(LayoutFont(9));
    // Three texts mean title, directory and page number. With two there is no directory, and
    // texts[1] is the page number drawn below.
    if (texts.size() > 2)
        painter.drawText(QRectF(header.left(), header.top() + 22, header.width() * 0.75, 14),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts[1]);
    painter.drawText(QRectF(header.left(), header.top() + 22, header.width(), 14),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, texts.back());
}

// The thumbnail's box on the printer, in device pixels.
int ThumbnailDevicePixels(const QPrinter& printer) {
    return static_cast<int>(std::ceil(ContactSheetLayout::kThumbnailSize * PointScale(printer)));
}

// The thumbnail of a picture in a box that wide, read only from the paths taken now: it runs on
// a worker thread while the picture may change.
std::function<std::shared_ptr<const RgbImage>()> ThumbnailLoad(const CPicture& picture,
                                                               int devicePixels) {
    return [listBitmap = picture.GetListBitmapPath(),
            sharp = picture.GetThumbFullPath(CPicture::kThumb400),
            devicePixels]() -> std::shared_ptr<const RgbImage> {
        if (listBitmap.empty())
            return nullptr;
        // A printer has many more dots than a screen: a 100-pixel thumbnail would print soft.
        if (devicePixels > PictureListModel::kCellSize) {
            if (auto bitmap = CPicture::LoadListBitmap(sharp, devicePixels))
                return bitmap;
        }
        return CPicture::LoadListBitmap(listBitmap);
    };
}

// The same thumbnail in the format the PDF engine writes without converting it first: given
// any other, it converts the image and looks at every pixel for transparency on the printing
// thread, which took a third of that thread's time.
BitmapPrefetch<QImage>::Load PrintedLoad(const CPicture& picture, int devicePixels) {
    return [load = ThumbnailLoad(picture, devicePixels)]() -> std::shared_ptr<const QImage> {
        const auto bitmap = load();
        if (!bitmap || bitmap->IsEmpty())
            return nullptr;
        return std::make_shared<const QImage>(
            ViewOfPixels(*bitmap).convertToFormat(QImage::Format_RGB32));
    };
}

void DrawCell(QPainter& painter, const ContactSheetLayout& layout, int indexOnPage,
              const CPicture& picture, const std::shared_ptr<const QImage>& image) {
    const QRectF box = layout.ThumbnailRect(indexOnPage);
    if (image && !image->isNull()) {
        QSizeF size = QSizeF(image->size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.left() + (box.width() - size.width()) / 2, box.top(), size.width(),
                            size.height());
        painter.drawImage(target, *image);
    } else {
        painter.setPen(QPen(Qt::lightGray, 0.5));
        painter.drawRect(box);
        painter.setPen(Qt::black);
    }
    const QRectF nameRect = layout.FileNameRect(indexOnPage);
    painter.setFont(LayoutFont(9, true));
    painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(ToQString(picture.GetImageName()),
                                                      Qt::ElideMiddle,
                                                      static_cast<int>(nameRect.width())));
    painter.setFont(LayoutFont(8));
    painter.save();
    const QRectF descriptionRect = layout.DescriptionRect(indexOnPage);
    painter.setClipRect(descriptionRect);
    painter.drawText(descriptionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     ToQString(picture.GetDescription()));
    painter.restore();
}

} // namespace

QString ContactSheetPrinter::Title(const CVelDoc& document) {
    return ToQString(document.GetName().empty() ? document.GetDirectory() : document.GetName());
}

std::vector<QString> ContactSheetPrinter::HeaderTexts(const CVelDoc& document, int page,
                                                      int pageCount) {
    std::vector<QString> texts{Title(document)};
    if (!document.GetName().empty())
        texts.push_back(ToQString(document.GetDirectory()));
    texts.push_back(QTr("Page %1 of %2").arg(page + 1).arg(pageCount));
    return texts;
}

std::shared_ptr<const RgbImage> ContactSheetPrinter::Thumbnail(const CPicture& picture,
                                                               int devicePixels) {
    return ThumbnailLoad(picture, devicePixels)();
}

int ContactSheetPrinter::PageCount(const CVelDoc& document, const QPrinter& printer) {
    return LayoutFor(printer).PageCount(
        static_cast<int>(PictureListModel::SortedSlots(document).size()));
}

bool ContactSheetPrinter::Print(const CVelDoc& document, QPrinter& printer) {
    const std::vector<int> slotOrder = PictureListModel::SortedSlots(document);
    const ContactSheetLayout layout = LayoutFor(printer);
    const int pageCount = layout.PageCount(static_cast<int>(slotOrder.size()));
    // Before the painter starts: the PDF engine takes the title and the page's margins then.
    printer.setPageLayout(SheetPageLayout(printer));
    printer.setDocName(Title(document));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(PointScale(printer), PointScale(printer));
    // The pages the print dialog asked for (from 1); all of them unless a range was chosen.
    int firstPage = 0;
    int lastPage = pageCount - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        firstPage = printer.fromPage() - 1;
        lastPage = std::min(lastPage, std::max(printer.toPage(), printer.fromPage()) - 1);
    }
    // The thumbnails of the pages printed, decoded on worker threads while the pages are drawn.
    const std::size_t firstCell = static_cast<std::size_t>(firstPage) * layout.PerPage();
    const std::size_t endCell =
        std::min(slotOrder.size(), static_cast<std::size_t>(lastPage + 1) * layout.PerPage());
    std::vector<BitmapPrefetch<QImage>::Load> loads;
    for (std::size_t cell = firstCell; cell < endCell; ++cell) {
        const CPicture* picture = document.GetPicture(slotOrder[cell]);
        loads.push_back(picture ? PrintedLoad(*picture, ThumbnailDevicePixels(printer))
                                : BitmapPrefetch<QImage>::Load([] { return nullptr; }));
    }
    // Decoding a 400-pixel thumbnail takes longer than the PDF engine's compressing it again:
    // four decoders kept the printing thread waiting for half of a 10,000-picture sheet.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    BitmapPrefetch<QImage> thumbnails(std::move(loads), threads, 4 * std::size_t{threads});
    for (int page = firstPage; page <= lastPage; ++page) {
        if (page > firstPage)
            printer.newPage();
        DrawHeader(painter, layout, document, page, pageCount);
        const std::size_t first = static_cast<std::size_t>(page) * layout.PerPage();
        for (int cell = 0; cell < layout.PerPage() && first + cell < slotOrder.size(); ++cell) {
            const auto bitmap = thumbnails.Take(first + cell - firstCell);
            if (const CPicture* picture = document.GetPicture(slotOrder[first + cell]))
                DrawCell(painter, layout, cell, *picture, bitmap);
        }
    }
    return painter.end();
}
