// Arbitrary bytes as a picture's image file, JPEG or GIF: making its thumbnails never fails, and
// every thumbnail that was written decodes whole.
#include "FuzzPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    UseFuzzPixelBudget();
    const FuzzScratch& scratch = FuzzScratch::Get();
    scratch.Clear();
    // The first byte's lowest bit chooses the file's kind: 0 JPEG, 1 GIF.
    const std::string path = scratch.Write((data[0] & 1) ? "p.gif" : "p.jpg", data + 1, size - 1);
    MakeThumbnailsOrAbort(path);
    return 0;
}
