#pragma once

#include "FuzzScratch.h"
#include "pictures/CPicture.h"
#include "pictures/ImageFormats.h"
#include "pictures/imaging/Image.h"
#include "pictures/turns/TransformResult.h"
#include "pictures/turns/Transformation.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <span>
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

// A format's lossless turn, as PngTransform::Transform and WebPTransform::Transform are.
using FuzzTurn = TransformResult (*)(std::span<const std::uint8_t>, Transformation);

// Arbitrary bytes as one picture file under the name: its image is measured and decoded as the
// viewer asks, its thumbnails are made, and a thumbnail exists exactly when the list bitmap
// decodes from it. With a turn, bytes of the turn's format (as Vel tells it, which decides what
// turns a file) are also turned a quarter: a turn that succeeds must give a picture that reads,
// its sides swapped.
inline int FuzzPictureFile(const std::string& name, const std::uint8_t* data, std::size_t size,
                           FuzzTurn turn = nullptr,
                           std::initializer_list<ImageFormat> turnFormats = {}) {
    UseFuzzPixelBudget();
    const FuzzScratch& scratch = FuzzScratch::Get();
    scratch.Clear();
    const std::string path = scratch.Write(name, data, size);
    int width = 0;
    int height = 0;
    {
        const auto image = Image::FromFile(path);
        width = image->GetWidth();
        height = image->GetHeight();
        const RgbImage* pixels = image->GetPixels(width / 3, height / 3);
        if (pixels && (pixels->width <= 0 || pixels->height <= 0 ||
                       pixels->pixels.size() != std::size_t(pixels->width) * pixels->height * 3))
            std::abort();
    }
    MakeThumbnailsOrAbort(path);
    const ImageFormat format = ImageFormats::Sniff(std::span(data, size));
    if (!turn || std::find(turnFormats.begin(), turnFormats.end(), format) == turnFormats.end())
        return 0;
    const auto turned = turn(std::span(data, size), Transformation::Rotate90);
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&turned)) {
        const std::string turnedPath =
            scratch.Write("turned-" + name, bytes->data(), bytes->size());
        const auto image = Image::FromFile(turnedPath);
        if (!image->IsValid() ||
            (width > 0 && (image->GetWidth() != height || image->GetHeight() != width)))
            std::abort();
    }
    return 0;
}
