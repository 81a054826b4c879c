// Both thumbnails of one camera-sized JPEG, from nothing on disk, on one core, next to
// `djpeg -scale 1/8` on the same file (the least any thumbnailer must do: read every coefficient
// once). The ratio of the two is what the thumbnail path is judged by.

#include "framework/Prompt.h"
#include "pictures/CPicture.h"
#include "pictures/jpeg/JpegEncoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Sensor-like noise over hard edges, gradients and fine stripes: content that costs the entropy
// decoder what a real photograph costs, unlike a smooth test pattern.
RgbImage MakeDetailedPicture(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    unsigned state = 0x9E3779B9u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = static_cast<int>(state & 63) - 32;
            const bool disc = std::hypot(x - width * 0.3, y - height * 0.6) < height * 0.25;
            const bool stripes = x > width / 2 && (x / 3 + y / 5) % 2 == 0;
            const int base[3] = {disc ? 220 : (x * 255) / width, stripes ? 30 : (y * 255) / height,
                                 ((x / 97) + (y / 61)) % 2 ? 180 : 60};
            std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise, 0, 255));
        }
    }
    return image;
}

// One directory per picture size, made once and removed at exit.
class Fixture {
public:
    static const std::string& PicturePath(int width, int height) {
        static Fixture fixture;
        auto& path = fixture.m_paths[{width, height}];
        if (path.empty()) {
            const std::string dir =
                fixture.m_root + "/" + std::to_string(width) + "x" + std::to_string(height);
            std::filesystem::create_directory(dir);
            path = dir + "/picture.jpg";
            const auto jpeg = JpegEncoder::Encode(MakeDetailedPicture(width, height), 90);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg.data()),
                       static_cast<std::streamsize>(jpeg.size()));
        }
        return path;
    }

private:
    Fixture() {
        char pattern[] = "/tmp/vel-bench-XXXXXX";
        m_root = ::mkdtemp(pattern);
    }
    ~Fixture() { std::filesystem::remove_all(m_root); }

    std::string m_root;
    std::map<std::pair<int, int>, std::string> m_paths;
};

void BM_BothThumbnailsCold(benchmark::State& state) {
    const std::string& path =
        Fixture::PicturePath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const auto dir = std::filesystem::path(path).parent_path();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir / CPicture::kThumb100);
        std::filesystem::remove_all(dir / CPicture::kThumb400);
        state.ResumeTiming();
        const CPicture picture(path, "");
        benchmark::DoNotOptimize(&picture);
    }
    if (!std::filesystem::exists(dir / CPicture::kThumb400 / "picture_THUMB400.jpg"))
        state.SkipWithError("no thumbnail was written");
}
BENCHMARK(BM_BothThumbnailsCold)
    ->Args({4000, 3000})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: djpeg started as a process, as a shell would start it.
void BM_DjpegScaleEighth(benchmark::State& state) {
    const std::string& path =
        Fixture::PicturePath(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const char* argv[] = {"djpeg", "-scale", "1/8", "-outfile", "/dev/null", path.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, const_cast<char* const*>(argv),
                         environ) != 0) {
            state.SkipWithError("djpeg is not installed (libjpeg-turbo-progs)");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("djpeg failed");
            return;
        }
    }
}
BENCHMARK(BM_DjpegScaleEighth)
    ->Args({4000, 3000})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
