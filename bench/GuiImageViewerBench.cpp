// How an image window copes with a camera photograph once it is decoded: one repaint of a
// 1280 x 800 window at each zoom, and a zoom step about the pointer followed by its repaint.
// Every repaint should stay under 16 ms, one frame of a 60 Hz screen. Also the first paint of
// the photograph from its file, untagged and with an Adobe RGB profile (Ghostscript's a98.icc,
// Debian's libgs-common), which the window converts.
#include "GuiBenchmarkMain.h"
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"
#include "pictures/jpeg/JpegEncoder.h"
#include "views/CImageViewer.h"
#include "views/PictureCanvas.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A 24-megapixel scene with gradients, edges and noise, so scaling has real work.
RgbImage MakePhoto() {
    RgbImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 3);
    std::mt19937 random(3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * kWidth + x) * 3];
            const int noise = static_cast<int>(random() % 24);
            const bool edge = ((x / 250) + (y / 250)) % 2 == 0;
            p[0] = static_cast<std::uint8_t>((x * 255 / kWidth + noise) % 256);
            p[1] = static_cast<std::uint8_t>((y * 255 / kHeight + noise) % 256);
            p[2] = static_cast<std::uint8_t>(edge ? 200 - noise : 40 + noise);
        }
    }
    return image;
}

constexpr const char* kAdobeRgbProfile = "/usr/share/color/icc/ghostscript/a98.icc";

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// The JPEG with the profile in one APP2 ICC_PROFILE segment after SOI.
std::vector<std::uint8_t> Tagged(const std::vector<std::uint8_t>& jpeg) {
    QFile file(kAdobeRgbProfile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray icc = file.readAll();
    const std::size_t length = 2 + 12 + 2 + static_cast<std::size_t>(icc.size());
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), {0xFF, 0xE2, static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length & 0xFF)});
    const char identifier[12] = "ICC_PROFILE";
    out.insert(out.end(), identifier, identifier + 12);
    out.insert(out.end(), {1, 1});
    out.insert(out.end(), icc.begin(), icc.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

struct Window {
    Window() {
        const std::string path = dir.filePath("photo.jpg").toStdString();
        const auto bytes = JpegEncoder::Encode(MakePhoto(), 90);
        WriteBytes(path, bytes);
        WriteBytes(dir.filePath("tagged.jpg").toStdString(), Tagged(bytes));
        doc.SetDirectory(dir.path().toStdString());
        doc.AddPicture(std::make_unique<CPicture>(path, "", CPicture::Thumbnails::Defer));
        doc.AddPicture(std::make_unique<CPicture>(dir.filePath("tagged.jpg").toStdString(), "",
                                                  CPicture::Thumbnails::Defer));
        viewer.resize(1280, 800);
        doc.AddView(&viewer);
        viewer.OnInitialUpdate();
        viewer.show();
        viewer.SetPicture(doc.GetPicture(0));
        QCoreApplication::processEvents();
        // Decoded once, at full size, before anything is timed.
        viewer.GetCanvas()->ZoomTo(1.0);
        viewer.repaint();
        QCoreApplication::processEvents();
    }
    ~Window() { viewer.DetachFromDocument(); }

    QTemporaryDir dir;
    CVelDoc doc;
    CImageViewer viewer;
};

Window& TheWindow() {
    static Window window;
    return window;
}

// Repaints at a fixed zoom: state.range(0) is the zoom in 1/8ths, 0 for fit.
void BM_RepaintAtZoom(benchmark::State& state) {
    Window& window = TheWindow();
    PictureCanvas* canvas = window.viewer.GetCanvas();
    if (state.range(0) == 0)
        canvas->ZoomToFit();
    else
        canvas->ZoomTo(state.range(0) / 8.0);
    QCoreApplication::processEvents();
    canvas->viewport()->repaint();
    for (auto _ : state)
        canvas->viewport()->repaint();
    state.counters["decoded_width"] = window.viewer.GetDecodedSize().width();
}
BENCHMARK(BM_RepaintAtZoom)
    ->ArgName("zoom_eighths")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

// A zoom step about a point and its repaint, up the ladder from 1/8 to 8 and down again.
void BM_ZoomStepAndRepaint(benchmark::State& state) {
    Window& window = TheWindow();
    PictureCanvas* canvas = window.viewer.GetCanvas();
    canvas->ZoomTo(1.0 / 8);
    QCoreApplication::processEvents();
    canvas->viewport()->repaint();
    int direction = 1;
    const QPoint pointer(900, 300);
    for (auto _ : state) {
        if (canvas->GetZoom() >= 8)
            direction = -1;
        else if (canvas->GetZoom() <= 1.0 / 8)
            direction = 1;
        canvas->ZoomBy(direction, pointer);
        canvas->viewport()->repaint();
    }
}
BENCHMARK(BM_ZoomStepAndRepaint)->Unit(benchmark::kMillisecond);

// Panning at 100 %: a scroll of 40 pixels and its repaint.
void BM_PanAndRepaint(benchmark::State& state) {
    Window& window = TheWindow();
    PictureCanvas* canvas = window.viewer.GetCanvas();
    canvas->ZoomTo(1.0);
    QCoreApplication::processEvents();
    QScrollBar* bar = canvas->horizontalScrollBar();
    int step = 40;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        canvas->viewport()->repaint();
    }
}
BENCHMARK(BM_PanAndRepaint)->Unit(benchmark::kMillisecond);

// From the file to the first paint of the fitted picture: state.range(0) is 1 for the picture
// with a colour profile, 0 for the same without.
void BM_FirstPaint(benchmark::State& state) {
    Window& window = TheWindow();
    CPicture* picture = window.doc.GetPicture(static_cast<int>(state.range(0)));
    CPicture* other = window.doc.GetPicture(1 - static_cast<int>(state.range(0)));
    PictureCanvas* canvas = window.viewer.GetCanvas();
    for (auto _ : state) {
        state.PauseTiming();
        window.viewer.SetPicture(other);
        picture->UnloadImage();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.viewer.SetPicture(picture);
        canvas->ZoomToFit();
        canvas->viewport()->repaint();
    }
    state.counters["decoded_width"] = window.viewer.GetDecodedSize().width();
}
BENCHMARK(BM_FirstPaint)->ArgName("tagged")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
