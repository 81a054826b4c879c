// Makes both thumbnails of each picture named, as a scan does for one picture whose thumbnails
// are missing: what bench/compare times against the peer tools, one process per picture as they
// are. With --size it prints the picture's width and height instead, and whether it is a
// progressive JPEG (1) or not (0).
//   VelThumbnails PICTURE...
//   VelThumbnails --size PICTURE
#include "pictures/CPicture.h"
#include "pictures/files/FileOperations.h"
#include "pictures/imaging/Image.h"
#include "pictures/jpeg/JpegMarkers.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--size") {
        const auto image = Image::FromFile(argv[2]);
        std::vector<std::uint8_t> bytes;
        ReadWholeFile(argv[2], bytes, std::int64_t{1} << 30);
        std::printf("%d %d %d\n", image->GetWidth(), image->GetHeight(),
                    JpegMarkers::IsProgressive(bytes) ? 1 : 0);
        return image->IsValid() ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i)
        CPicture picture(argv[i], "");
    return 0;
}
