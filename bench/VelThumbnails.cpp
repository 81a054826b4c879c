// Makes both thumbnails of each picture named, as a scan does for one picture whose thumbnails
// are missing: what bench/compare times against the peer tools, one process per picture as they
// are. With --size it prints the picture's width and height instead.
//   VelThumbnails PICTURE...
//   VelThumbnails --size PICTURE
#include "pictures/CPicture.h"
#include "pictures/Image.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--size") {
        const auto image = Image::FromFile(argv[2]);
        std::printf("%d %d\n", image->GetWidth(), image->GetHeight());
        return image->IsValid() ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i)
        CPicture picture(argv[i], "");
    return 0;
}
