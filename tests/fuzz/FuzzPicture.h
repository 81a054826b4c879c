#pragma once

#include "FuzzScratch.h"
#include "pictures/CPicture.h"
#include "pictures/Image.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

// A budget small enough that huge claimed sizes are refused quickly, large enough that scaled
// decodes of them are still tried.
inline void UseFuzzPixelBudget() {
    static const bool budgeted = (Image::SetPixelBudget(2 << 20), true);
    (void)budgeted;
}

// Makes the picture's thumbnails; a thumbnail exists exactly when the list bitmap decodes from it.
inline void MakeThumbnailsOrAbort(const std::string& path) {
    CPicture picture(path, "");
    const bool hasThumb100 =
        ::access(picture.GetThumbFullPath(CPicture::kThumb100).c_str(), F_OK) == 0;
    if (hasThumb100 != (picture.GetListBitmap() != nullptr))
        std::abort();
}

// Arbitrary bytes as one picture file under the name: its image is measured and decoded as the
// viewer asks, its thumbnails are made, and a thumbnail exists exactly when the list bitmap
// decodes from it.
inline int FuzzPictureFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    UseFuzzPixelBudget();
    const FuzzScratch& scratch = FuzzScratch::Get();
    scratch.Clear();
    const std::string path = scratch.Write(name, data, size);
    {
        const auto image = Image::FromFile(path);
        const RgbImage* pixels = image->GetPixels(image->GetWidth() / 3, image->GetHeight() / 3);
        if (pixels && (pixels->width <= 0 || pixels->height <= 0 ||
                       pixels->pixels.size() != std::size_t(pixels->width) * pixels->height * 3))
            std::abort();
    }
    MakeThumbnailsOrAbort(path);
    return 0;
}
