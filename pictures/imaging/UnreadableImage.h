#pragma once

#include "pictures/imaging/Image.h"

// The image of a file that could not be read or is of no kind Vel knows: every query fails quietly.
class UnreadableImage final : public Image {
public:
    bool IsValid() const override { return false; }
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    void SetDecodeHint(int, int) override {}
    const RgbImage* GetPixels(int, int) override { return nullptr; }
    RgbImage MakeThumbnail(int, int) override { return {}; }
};
