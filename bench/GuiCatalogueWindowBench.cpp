// A catalogue window over a big catalogue whose thumbnails are fresh, as the user meets it: the
// warm open (scan and pictures.xml), the first screen of the list, the thumbnails of that screen,
// a scroll through every item, and the memory the window holds then; then a contact sheet of
// every picture printed to a PDF file, and the memory the window holds after it.
//   GuiCatalogueWindowBench DIR [SIDE] (DIR holds the pictures and their pictures.xml; SIDE the
//                                      thumbnails' size, 100 to 400 pixels, default 100)
// prints "name=value" lines; times in milliseconds, memory in megabytes.
#include "ProcessMemory.h"
#include "app/CVelApp.h"
#include "catalogue/CVelDoc.h"
#include "views/CVelView.h"
#include "views/ContactSheetPrinter.h"
#include "views/PictureListModel.h"
#include "views/ThumbnailSize.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Lets the list take its thumbnails until none has come for a while.
int SettleThumbnails(PictureListModel& model, int quietMs) {
    int arrived = 0;
    const auto connection = QObject::connect(&model, &PictureListModel::ThumbnailReady,
                                             [&arrived](const QModelIndex&) { ++arrived; });
    QElapsedTimer quiet;
    quiet.start();
    int seen = 0;
    while (quiet.elapsed() < quietMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (arrived != seen) {
            seen = arrived;
            quiet.restart();
        }
    }
    QObject::disconnect(connection);
    return arrived;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The heap the program's window uses.
    CVelApp::UseOneHeap();
    if (argc != 2 && argc != 3) {
        std::fputs("usage: GuiCatalogueWindowBench DIR [SIDE]\n", stderr);
        return 2;
    }
    ThumbnailSize::Set(argc == 3 ? std::atoi(argv[2]) : ThumbnailSize::kSmallest);
    const double startRss = StatusMegabytes("VmRSS");
    QElapsedTimer clock;
    clock.start();
    CVelDoc doc;
    doc.OnOpenDocument(std::string(argv[1]) + "/" + CVelDoc::kCatalogueFileName);
    const double openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    CVelView view;
    view.resize(1200, 800);
    doc.AddView(&view);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();
    view.grab();
    const double firstScreenMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    PictureListModel& model = *view.GetModel();
    SettleThumbnails(model, 150);
    const double screenThumbnailsMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 - 150;

    // A page at a time through every item, as fast as the list paints: no step may stall.
    QScrollBar* bar = view.GetItemView()->verticalScrollBar();
    double worstStepMs = 0;
    int steps = 0;
    QElapsedTimer step;
    while (bar->value() < bar->maximum()) {
        step.start();
        bar->setValue(bar->value() + bar->pageStep());
        view.GetItemView()->viewport()->repaint();
        QApplication::processEvents();
        worstStepMs = std::max(worstStepMs, static_cast<double>(step.nsecsElapsed()) / 1e6);
        ++steps;
    }
    SettleThumbnails(model, 300);
    view.GetItemView()->viewport()->repaint();
    const double windowRss = StatusMegabytes("VmRSS");
    const double windowPeakRss = StatusMegabytes("VmHWM");

    // Printing reads every picture's list bitmap once: none may stay behind in memory.
    QTemporaryDir printDir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(printDir.path()).filePath("sheet.pdf"));
    QElapsedTimer printing;
    printing.start();
    const bool printed = ContactSheetPrinter::Print(doc, printer);
    const double printMs = static_cast<double>(printing.nsecsElapsed()) / 1e6;
    view.GetItemView()->viewport()->repaint();
    QApplication::processEvents();

    std::printf("pictures=%d\n", doc.GetPictureCount());
    std::printf("thumbnail_side=%d\n", ThumbnailSize::Get());
    std::printf("warm_open_ms=%.1f\n", openMs);
    std::printf("first_screen_ms=%.1f\n", firstScreenMs);
    std::printf("first_screen_thumbnails_ms=%.1f\n", screenThumbnailsMs);
    std::printf("scroll_steps=%d\n", steps);
    std::printf("worst_scroll_step_ms=%.1f\n", worstStepMs);
    std::printf("rss_start_mb=%.1f\n", startRss);
    std::printf("rss_mb=%.1f\n", windowRss);
    std::printf("printed=%d\n", printed ? 1 : 0);
    std::printf("print_ms=%.1f\n", printMs);
    std::printf("peak_rss_mb=%.1f\n", windowPeakRss);
    std::printf("rss_after_print_mb=%.1f\n", StatusMegabytes("VmRSS"));
    std::printf("peak_rss_after_print_mb=%.1f\n", StatusMegabytes("VmHWM"));
    view.DetachFromDocument();
    return 0;
}
