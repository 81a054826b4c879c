#include "pictures/imaging/DecodedImage.h"

#include "pictures/imaging/AlphaBlend.h"
#include "pictures/imaging/AreaScaler.h"
#include "pictures/imaging/OrientedPixels.h"

#include <algorithm>
#include <new>
#include <utility>

void DecodedImage::SetGeometry(int storedWidth, int storedHeight, int orientation) {
    m_orientation = orientation;
    const bool swap = OrientedPixels::SwapsAxes(orientation);
    m_width = swap ? storedHeight : storedWidth;
    m_height = swap ? storedWidth : storedHeight;
}

void DecodedImage::SetDecodeHint(int minWidth, int minHeight) {
    m_hintWidth = minWidth;
    m_hintHeight = minHeight;
}

const RgbImage* DecodedImage::StoredPixelsCovering(int minWidth, int minHeight) {
    if (!IsValid())
        return nullptr;
    int width = std::clamp(std::max(minWidth, m_hintWidth), 0, m_width);
    int height = std::clamp(std::max(minHeight, m_hintHeight), 0, m_height);
    if (OrientedPixels::SwapsAxes(m_orientation))
        std::swap(width, height);
    if (m_decode && (m_decode->largest ||
                     (m_decode->pixels.width >= width && m_decode->pixels.height >= height)))
        return &m_decode->pixels;
    // A file that failed once fails again: it is not decoded a second time.
    if (m_decodeFailed)
        return nullptr;
    m_shown.reset();
    // The smaller decode gives its pixels back first: the larger one may need them.
    m_decode.reset();
    m_outOfMemory = false;
    try {
        const PixelBudget::AtWork decoding;
        m_decode = DecodeCovering(width, height);
    } catch (const std::bad_alloc&) {
        // Within the budget, but the system had no more to give (an address-space limit, other
        // programs): told as such, never a crash.
        m_decode.reset();
        m_outOfMemory = true;
    }
    if (!m_decode || m_decode->pixels.IsEmpty()) {
        m_decode.reset();
        m_decodeFailed = true;
        return nullptr;
    }
    return &m_decode->pixels;
}

bool DecodedImage::ReservePixels(Decode& decode, std::int64_t pixels) {
    std::optional<PixelBudget::Reservation> reservation = PixelBudget::Reserve(pixels);
    if (!reservation)
        return false;
    decode.reservation = std::move(*reservation);
    return true;
}

const ColourProfile& DecodedImage::DecodedColour() const {
    static const ColourProfile srgb = ColourProfile::Srgb();
    return m_decode && m_decode->srgb ? srgb : m_colour;
}

const RgbImage* DecodedImage::GetPixels(int minWidth, int minHeight) {
    return ShownPixels(minWidth, minHeight, ColourConversion::Target::Srgb);
}

const RgbImage* DecodedImage::GetDisplayPixels(int minWidth, int minHeight) {
    return ShownPixels(minWidth, minHeight, ColourConversion::Target::Display);
}

const RgbImage* DecodedImage::ShownPixels(int minWidth, int minHeight,
                                          ColourConversion::Target target) {
    const RgbImage* stored = StoredPixelsCovering(minWidth, minHeight);
    if (!stored)
        return nullptr;
    // An sRGB picture on an sRGB display (the common case) is shown as decoded.
    const bool converts =
        !DecodedColour().IsSrgb() ||
        (target == ColourConversion::Target::Display && !ColourConversion::DisplayIsSrgb());
    if (!converts && m_orientation == 1)
        return stored;
    if (!m_shown || m_shownTarget != target) {
        m_shown.reset();
        try {
            m_shown = OrientedPixels::Apply(*stored, m_orientation);
            if (converts)
                ColourConversion::Convert(*m_shown, DecodedColour(), target);
            m_shownTarget = target;
        } catch (const std::bad_alloc&) {
            m_shown.reset();
            m_outOfMemory = true;
            return nullptr;
        }
    }
    return &*m_shown;
}

RgbImage DecodedImage::MakeThumbnail(int width, int height) {
    // A thumbnail of a very narrow picture can be far taller than the picture: one that no JPEG
    // could hold (65535 pixels each way) is not made, rather than scaled for minutes into
    // gigabytes.
    constexpr int kMaxJpegSide = 65535;
    if (width <= 0 || height <= 0 || width > kMaxJpegSide || height > kMaxJpegSide)
        return {};
    const RgbImage* stored = StoredPixelsCovering(width, height);
    // A picture cut short is still shown as far as it goes, but its thumbnails would publish the
    // grey remainder as if it were the picture: none are made, as for a file that cannot be read.
    if (!stored || m_decode->cutShort)
        return {};
    // Scaled before it is laid over white, turned and converted, so only the small thumbnail is.
    const bool swap = OrientedPixels::SwapsAxes(m_orientation);
    try {
        RgbImage scaled = AreaScaler::Scale(*stored, swap ? height : width, swap ? width : height);
        AlphaBlend::OverWhiteInPlace(scaled);
        ColourConversion::Convert(scaled, DecodedColour(), ColourConversion::Target::Srgb);
        return OrientedPixels::Apply(std::move(scaled), m_orientation);
    } catch (const std::bad_alloc&) {
        m_outOfMemory = true;
        return {};
    }
}
