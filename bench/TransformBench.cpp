// The lossless 90-degree turn of a 6000 x 4000 JPEG, as the Rotate command does it (thumbnails
// not included). bench/compare-transform.sh runs it beside jpegtran on the same file.
//
//   TransformBench [benchmark flags]         turns a generated picture
//   TransformBench --write-fixture FILE      writes that picture and exits
//   VEL_TRANSFORM_JPEG=FILE TransformBench   turns a copy of FILE instead

#include "pictures/jpeg/LosslessJpeg.h"
#include "pictures/turns/LosslessTransform.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <turbojpeg.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A camera-like picture: smooth gradients with fine texture, so the entropy coder has work.
std::vector<unsigned char> MakeJpeg() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
    unsigned state = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            state = state * 1103515245u + 12345u;
            const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 3;
            const unsigned noise = (state >> 26) & 15;
            pixels[at] = static_cast<unsigned char>((x * 200) / kWidth + noise);
            pixels[at + 1] = static_cast<unsigned char>((y * 200) / kHeight + noise);
            pixels[at + 2] = static_cast<unsigned char>(((x / 40 + y / 40) % 2 ? 180 : 60) + noise);
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(handle, pixels.data(), kWidth, 0, kHeight, TJPF_RGB, &out, &size,
                                   TJSAMP_420, 90, 0);
    tjDestroy(handle);
    if (result != 0)
        throw std::runtime_error("cannot encode the benchmark picture");
    std::vector<unsigned char> jpeg(out, out + size);
    tjFree(out);
    return jpeg;
}

std::vector<unsigned char> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

const std::vector<unsigned char>& Picture() {
    static const std::vector<unsigned char> picture = [] {
        const char* given = std::getenv("VEL_TRANSFORM_JPEG");
        return given ? Read(given) : MakeJpeg();
    }();
    return picture;
}

// Through the file, as the command runs: read, turn, write a flushed copy, rename it over.
void BM_Rotate90File(benchmark::State& state) {
    char directory[] = "/tmp/vel-bench-XXXXXX";
    if (!::mkdtemp(directory)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = std::string(directory) + "/picture.jpg";
    Write(path, Picture());
    for (auto _ : state)
        if (!LosslessTransform::ApplyOrReport(path, Transformation::Rotate90))
            state.SkipWithError("the turn failed");
    std::remove(path.c_str());
    ::rmdir(directory);
}
BENCHMARK(BM_Rotate90File)->Unit(benchmark::kMillisecond)->UseRealTime();

// The coefficient work alone, in memory.
void BM_Rotate90InMemory(benchmark::State& state) {
    const auto& picture = Picture();
    for (auto _ : state) {
        auto result = LosslessJpeg::Transform(picture, Transformation::Rotate90);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Rotate90InMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-fixture") == 0) {
        Write(argv[2], MakeJpeg());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
