// Saving and reading the pictures.xml of a big catalogue: PICTURES pictures with descriptions,
// written through the document's save and read back through the catalogue reader.
//   CatalogueFileBench [PICTURES] [RUNS]      prints "save_ms=... read_ms=... bytes=..."
#include "catalogue/CVelDoc.h"
#include "catalogue/storage/CatalogueReader.h"
#include "pictures/CPicture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes its own copy, so sorting leaves the caller's order alone. Seven values give index 3, the
// true middle; four give index 2, the upper of the two middle ones.
double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The same directory and count give the same paths, IMG_100000.jpg onwards, so a second document
// filled without descriptions holds the pictures the saved file names. The ampersand in the
// descriptions has to be escaped in XML, which makes that work part of the timing.
void Fill(CVelDoc& doc, const std::string& directory, int count, bool describe) {
    doc.SetDirectory(directory);
    for (int i = 0; i < count; ++i) {
        const std::string name = "IMG_" + std::to_string(100000 + i);
        doc.AddPicture(std::make_unique<CPicture>(
            directory + "/" + name + ".jpg",
            describe ? "Harbour at dawn, picture " + std::to_string(i) + " & friends" : "",
            CPicture::Thumbnails::Defer));
    }
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    const auto directory = std::filesystem::temp_directory_path() / "vel-catalogue-file-bench";
    std::filesystem::create_directories(directory);
    const std::string path = (directory / CVelDoc::kCatalogueFileName).string();

    CVelDoc written;
    Fill(written, directory.string(), count, true);
    written.SetName("Big catalogue");
    using Clock = std::chrono::steady_clock;
    std::vector<double> saves;
    std::vector<double> reads;
    // Each run saves to the same path and reads that file straight back, so a read depends on the
    // save before it.
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        if (written.SaveCatalogue(path) != 0)
            return 1;
        saves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        // The reader takes descriptions into the pictures the scan found.
        CVelDoc read;
        // Done before the read clock starts, so building the pictures is not counted.
        Fill(read, directory.string(), count, false);
        const auto readStart = Clock::now();
        if (!CatalogueReader::Read(path, read))
            return 1;
        reads.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - readStart).count());
        // This document was filled without descriptions, so text on the last picture can only have
        // come from the file.
        if (read.GetPicture(count - 1)->GetDescription().empty())
            return 1;
    }
    // The size has to be taken before the directory is removed below.
    std::printf("save_ms=%.1f read_ms=%.1f bytes=%ju\n", Median(saves), Median(reads),
                static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
    std::filesystem::remove_all(directory);
    return 0;
}
