// The catalogue window as the user opens it from the command line (`vel DIR`), the whole program
// on the offscreen platform, timed from the moment the command started: VEL_BENCH_START_US holds
// the wall-clock microseconds the caller read just before starting this program (else the clock
// starts in main). Measures the window with every item shown, every thumbnail of the first
// screen drawn, and, while thumbnails are still being made behind the list, a page of scrolling
// every 50 ms (each step timed: the scroll, the repaint and the events it brought); then the
// time every thumbnail was done and the memory the window holds; then how long the window takes
// to follow a picture copied into the folder and removed again.
//   GuiOpenBench DIR
// prints "name=value" lines; times in milliseconds, memory in megabytes. Run it with HOME and the
// XDG directories in a scratch place: it is the real program, with its settings and recent files.
#include "ProcessMemory.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVelApp.h"
#include "app/ViewKit.h"
#include "catalogue/CVelDoc.h"
#include "framework/PathNames.h"
#include "views/CVelView.h"
#include "views/PictureListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Runs the event loop until done() or the timeout, asleep between events as the program's own
// loop is: a loop that polled for events kept a core busy the whole time and took it from the
// thumbnail workers, a fifteenth of their time on 15 cores. A timer looks again every 5 ms.
double WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    QTimer tick;
    tick.start(5);
    while (!done() && waited.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return static_cast<double>(waited.nsecsElapsed()) / 1e6;
}

// The rows whose cells the viewport shows, whole or in part.
std::vector<int> VisibleRows(const CVelView& view) {
    const QAbstractItemView& items = *view.GetItemView();
    const PictureListModel& model = *view.GetModel();
    const QRect screen = items.viewport()->rect();
    std::vector<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (items.visualRect(model.index(row, PictureListModel::ImageColumn)).intersects(screen))
            rows.push_back(row);
    }
    return rows;
}

// Drawn from its thumbnail: made (the placeholder stands for a picture without one) and decoded
// (a cell whose bitmap is still being read is empty in the middle).
bool IsDrawn(const PictureListModel& model, int row) {
    if (model.PictureOfRow(row)->GetListBitmapPath().empty())
        return false;
    const QImage cell = model.index(row, PictureListModel::ImageColumn)
                            .data(Qt::DecorationRole)
                            .value<QPixmap>()
                            .toImage();
    return !cell.isNull() && cell.pixelColor(cell.width() / 2, cell.height() / 2).alpha() == 255;
}

} // namespace

int main(int argc, char** argv) {
    const char* start = std::getenv("VEL_BENCH_START_US");
    const std::int64_t startUs = start ? std::atoll(start) : NowUs();
    const auto sinceStartMs = [startUs] { return static_cast<double>(NowUs() - startUs) / 1000.0; };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (argc != 2) {
        std::fputs("usage: GuiOpenBench DIR\n", stderr);
        return 2;
    }

    CVelApp app(CVelApp::Services{MakeVelViewKit()});
    if (!app.InitInstance({argv[1]}) || !app.GetMainFrame()->MDIGetActive()) {
        std::fputs("GuiOpenBench: the catalogue did not open\n", stderr);
        return 1;
    }
    auto* view = qobject_cast<CVelView*>(app.GetMainFrame()->MDIGetActive()->GetViewWidget());
    CVelDoc* doc = view ? view->GetVelDoc() : nullptr;
    if (!doc) {
        std::fputs("GuiOpenBench: no catalogue window\n", stderr);
        return 1;
    }
    QApplication::processEvents();
    QWidget* viewport = view->GetItemView()->viewport();
    viewport->repaint();
    const double windowMs = sinceStartMs();
    const PictureListModel& model = *view->GetModel();
    const int items = model.rowCount();

    const std::vector<int> screen = VisibleRows(*view);
    const auto screenDrawn = [&] {
        return std::ranges::all_of(screen, [&](int row) { return IsDrawn(model, row); });
    };
    WaitUntil(screenDrawn, 600000);
    viewport->repaint();
    const double firstScreenMs = screenDrawn() ? sinceStartMs() : -1;

    // A page down every 50 ms (back to the top at the end) while the work goes on.
    QScrollBar* bar = view->GetItemView()->verticalScrollBar();
    const BackgroundThumbnails* work = doc->GetBackgroundThumbnails();
    double worstStepMs = 0;
    int steps = 0;
    QElapsedTimer step;
    while (work && !work->IsIdle()) {
        WaitUntil([] { return false; }, 50); // 50 ms of the program at work
        step.start();
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        viewport->repaint();
        QApplication::processEvents();
        worstStepMs = std::max(worstStepMs, static_cast<double>(step.nsecsElapsed()) / 1e6);
        ++steps;
    }
    const double allMs = sinceStartMs();
    // The last pictures' news, then the window as it stays.
    QApplication::processEvents();
    viewport->repaint();
    const double rss = StatusMegabytes("VmRSS");
    const double peakRss = StatusMegabytes("VmHWM");

    // Another program copies a picture in, then removes it: how long the window takes to show
    // it, its thumbnail, and its going.
    const auto waitFor = [](const std::function<bool()>& done) { return WaitUntil(done, 30000); };
    const std::string addedName = "zz-copied-in.jpg";
    const std::string addedPath = JoinPath(doc->GetDirectory(), addedName);
    double followAddMs = -1;
    double followThumbnailMs = -1;
    double followRemoveMs = -1;
    if (!doc->GetPictures().empty()) {
        std::error_code error;
        QElapsedTimer follow;
        follow.start();
        std::filesystem::copy_file(doc->GetPictures().front()->GetFullPath(), addedPath, error);
        if (!error) {
            followAddMs = waitFor([&] { return model.rowCount() == items + 1; });
            waitFor([&] {
                const CPicture* added = doc->FindImage(addedName);
                return added && !added->GetListBitmapPath().empty();
            });
            followThumbnailMs = static_cast<double>(follow.nsecsElapsed()) / 1e6;
            std::filesystem::remove(addedPath, error);
            followRemoveMs = waitFor([&] { return model.rowCount() == items; });
        }
    }
    // Nothing to save at the end: the picture came and went.
    doc->SetModifiedFlag(false);

    std::printf("items=%d\n", items);
    std::printf("window_ms=%.1f\n", windowMs);
    std::printf("first_screen_items=%zu\n", screen.size());
    std::printf("first_screen_ms=%.1f\n", firstScreenMs);
    std::printf("all_thumbnails_ms=%.1f\n", allMs);
    std::printf("scroll_steps=%d\n", steps);
    std::printf("worst_scroll_step_ms=%.1f\n", worstStepMs);
    std::printf("rss_mb=%.1f\n", rss);
    std::printf("peak_rss_mb=%.1f\n", peakRss);
    std::printf("follow_add_ms=%.1f\n", followAddMs);
    std::printf("follow_thumbnail_ms=%.1f\n", followThumbnailMs);
    std::printf("follow_remove_ms=%.1f\n", followRemoveMs);
    app.ExitInstance();
    return 0;
}
