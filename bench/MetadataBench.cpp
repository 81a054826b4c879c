// What a picture's metadata costs to read: Vel's own EXIF orientation reader, which every
// thumbnail uses, against exiv2 decoding the same EXIF block, and the whole read-in of a
// caption for a picture that joins a catalogue. bench/compare runs it on a camera-tagged JPEG.
//
//   VEL_METADATA_JPEG=FILE MetadataBench [benchmark flags]

#include "pictures/jpeg/JpegMetadata.h"
#include "pictures/metadata/ExifOrientation.h"
#include "pictures/metadata/Exiv2Metadata.h"
#include "pictures/metadata/PictureMetadata.h"
#include "pictures/metadata/PictureTagsMetadata.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string& JpegPath() {
    static const std::string path = [] {
        const char* given = std::getenv("VEL_METADATA_JPEG");
        return std::string(given ? given : "");
    }();
    return path;
}

const std::vector<std::uint8_t>& Head() {
    static const std::vector<std::uint8_t> head = [] {
        std::vector<std::uint8_t> bytes;
        if (JpegPath().empty() || JpegMetadata::ReadHead(JpegPath(), bytes) != 0)
            bytes.clear();
        return bytes;
    }();
    return head;
}

bool Ready(benchmark::State& state) {
    if (!Head().empty())
        return true;
    state.SkipWithError("set VEL_METADATA_JPEG to a JPEG with EXIF");
    return false;
}

void BM_OrientationOwnCode(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ExifOrientation::Read(Head()));
}
BENCHMARK(BM_OrientationOwnCode);

// What opening exiv2 for every thumbnail would cost at least: the segments found and the EXIF
// block decoded.
void BM_OrientationThroughExiv2(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state) {
        const auto contents = JpegMetadata::Read(Head());
        if (contents && contents->blocks.exif)
            benchmark::DoNotOptimize(Exiv2Metadata::ReadCameraRecord(*contents->blocks.exif));
    }
}
BENCHMARK(BM_OrientationThroughExiv2);

// One picture joining a catalogue: its head read from the file (in the page cache) and its
// captions decoded.
void BM_CaptionReadIn(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureMetadata::ReadDescription(JpegPath(), {}));
}
BENCHMARK(BM_CaptionReadIn);

// The same picture's rating, label and keywords, read the same way beside its caption.
void BM_TagsReadIn(benchmark::State& state) {
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureTagsMetadata::ReadTags(JpegPath(), {}));
}
BENCHMARK(BM_TagsReadIn);

} // namespace

BENCHMARK_MAIN();
