#pragma once

#include "pictures/imaging/Image.h"

#include <cstdint>

// Sets the process-wide pixel budget of image decodes for its scope, then restores it.
class ScopedPixelBudget {
public:
    explicit ScopedPixelBudget(std::int64_t pixels) : m_previous(Image::GetPixelBudget()) {
        Image::SetPixelBudget(pixels);
    }
    ~ScopedPixelBudget() { Image::SetPixelBudget(m_previous); }
    ScopedPixelBudget(const ScopedPixelBudget&) = delete;
    ScopedPixelBudget& operator=(const ScopedPixelBudget&) = delete;

private:
    std::int64_t m_previous;
};
