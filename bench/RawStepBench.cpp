// Stepping through camera RAW files as an image window does, on a 1920 x 1080 screen: a 24 MP DNG
// with the camera's JPEG at full size. ShowFitted is the first picture (nothing decoded ahead):
// the file read, its preview found and decoded at the scale that covers the screen. StepAhead is
// every later one: the next picture was asked of DecodeAhead while the user looked at this one
// (half a second), and what is timed is taking its pixels. The target is at most 50 ms; the
// repaint that follows is GuiImageViewerBench's.
#include "pictures/imaging/Image.h"
#include "pictures/thumbnails/DecodeAhead.h"
#include "support/Fixtures.h"
#include "support/RawFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

RgbImage MakePhoto(int width, int height, unsigned seed) {
    RgbImage image{width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            const int noise = static_cast<int>(random() % 24);
            p[0] = static_cast<std::uint8_t>((x * 255 / width + noise) % 256);
            p[1] = static_cast<std::uint8_t>((y * 255 / height + noise) % 256);
            p[2] =
                static_cast<std::uint8_t>(((x / 250) + (y / 250)) % 2 ? 200 - noise : 40 + noise);
        }
    }
    return image;
}

// Two RAWs of a shoot, made once and removed at exit.
class Shoot {
public:
    static const Shoot& Get() {
        static Shoot shoot;
        return shoot;
    }
    std::string paths[2];

private:
    Shoot() {
        m_dir =
            std::filesystem::temp_directory_path() / ("vel-raw-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        for (int i = 0; i < 2; ++i) {
            fixtures::DngOptions options;
            options.scene = MakePhoto(3000, 2000, 7 + i);
            options.preview = MakePhoto(6000, 4000, 7 + i);
            paths[i] = (m_dir / ("DSC_000" + std::to_string(i) + ".NEF")).string();
            fixtures::WriteFile(paths[i], fixtures::MakeDng(options));
        }
    }
    ~Shoot() { std::filesystem::remove_all(m_dir); }
    std::filesystem::path m_dir;
};

void ShowFitted(benchmark::State& state) {
    const Shoot& shoot = Shoot::Get();
    for (auto _ : state) {
        const auto image = Image::FromFile(shoot.paths[0]);
        const double scale = std::min(static_cast<double>(kScreenWidth) / image->GetWidth(),
                                      static_cast<double>(kScreenHeight) / image->GetHeight());
        benchmark::DoNotOptimize(image->GetPixels(static_cast<int>(image->GetWidth() * scale),
                                                  static_cast<int>(image->GetHeight() * scale)));
    }
}
BENCHMARK(ShowFitted)->Unit(benchmark::kMillisecond);

void StepAhead(benchmark::State& state) {
    const Shoot& shoot = Shoot::Get();
    DecodeAhead ahead;
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ahead.Request(shoot.paths[next], kScreenWidth, kScreenHeight);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        state.ResumeTiming();
        benchmark::DoNotOptimize(ahead.Take(shoot.paths[next], kScreenWidth, kScreenHeight));
        next = 1 - next;
    }
}
BENCHMARK(StepAhead)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
