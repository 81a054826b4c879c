// Writes a photo archive for bench/compare's search figure: FOLDERS catalogue folders (a folder
// per year, then one per day), each holding PICTURES hard links to one small JPEG and a
// pictures.xml describing them through the document's own save (a hidden copy of the JPEG per
// year, as a file system allows only so many links to one file). One picture in the last folder is
// described "Harbour at dawn", so a search has something to find at the far end.
//   MakeArchive ROOT FOLDERS PICTURES SOURCE_JPEG
#include "catalogue/CVelDoc.h"
#include "pictures/CPicture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: MakeArchive ROOT FOLDERS PICTURES SOURCE_JPEG\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const int folders = std::atoi(argv[2]);
    const int pictures = std::atoi(argv[3]);
    const std::string source = argv[4];
    for (int folder = 0; folder < folders; ++folder) {
        const std::filesystem::path directory =
            root / std::to_string(2000 + folder / 100) / ("day-" + std::to_string(1000 + folder));
        std::filesystem::create_directories(directory);
        const std::filesystem::path year =
            root / ".sources" / (std::to_string(folder / 100) + ".jpg");
        std::filesystem::create_directories(year.parent_path());
        if (!std::filesystem::exists(year))
            std::filesystem::copy_file(source, year);
        CVelDoc doc;
        doc.SetDirectory(directory.string());
        doc.SetName("Day " + std::to_string(folder));
        for (int i = 0; i < pictures; ++i) {
            const std::string path =
                (directory / ("IMG_" + std::to_string(10000 + i) + ".jpg")).string();
            if (::link(year.c_str(), path.c_str()) != 0) {
                std::perror(path.c_str());
                return 1;
            }
            const bool found = folder == folders - 1 && i == pictures / 2;
            doc.AddPicture(std::make_unique<CPicture>(
                path, found ? "Harbour at dawn" : "Boats in the bay, picture " + std::to_string(i),
                CPicture::Thumbnails::Defer));
        }
        if (doc.SaveCatalogue((directory / CVelDoc::kCatalogueFileName).string()) != 0)
            return 1;
    }
    return 0;
}
