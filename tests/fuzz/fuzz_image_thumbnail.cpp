// Arbitrary bytes as a picture's image file, JPEG or GIF: making its thumbnails never fails, and
// every thumbnail that was written decodes whole.
#include "FuzzScratch.h"
#include "pictures/CPicture.h"
#include "pictures/Image.h"

#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // A budget small enough that huge claimed sizes are refused quickly, large enough that
    // scaled decodes of them are still tried.
    static const bool budgeted = (Image::SetPixelBudget(2 << 20), true);
    (void)budgeted;
    const FuzzScratch& scratch = FuzzScratch::Get();
    scratch.Clear();
    // The first byte's lowest bit chooses the file's kind: 0 JPEG, 1 GIF.
    const std::string path = scratch.Write((data[0] & 1) ? "p.gif" : "p.jpg", data + 1, size - 1);
    CPicture picture(path, "");
    const bool hasThumb100 =
        ::access(picture.GetThumbFullPath(CPicture::kThumb100).c_str(), F_OK) == 0;
    if (hasThumb100 != (picture.GetListBitmap() != nullptr))
        std::abort();
    return 0;
}
