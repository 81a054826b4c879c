#pragma once

#include "pictures/colour/ColourConversion.h"
#include "pictures/imaging/Image.h"
#include "pictures/imaging/PixelBudget.h"

#include <optional>

// What the images of every format share: the size as shown, the one decode kept and reused for
// every request it covers, the turn to the EXIF orientation, and thumbnails scaled from the decode.
class DecodedImage : public Image {
public:
    bool IsValid() const override { return m_width > 0 && m_height > 0; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    void SetDecodeHint(int minWidth, int minHeight) override;
    const RgbImage* GetPixels(int minWidth, int minHeight) override;
    const RgbImage* GetDisplayPixels(int minWidth, int minHeight) override;
    RgbImage MakeThumbnail(int width, int height) override;
    bool RanOutOfMemory() const override { return m_outOfMemory; }
    const ColourProfile& GetColourProfile() const override { return m_colour; }
    // What the file's numbers mean (PictureColour), given once it is measured.
    void AdoptColourProfile(ColourProfile colour) { m_colour = std::move(colour); }

protected:
    struct Decode {
        RgbImage pixels;
        // No decode of this file can be larger: full size, or the most the budget allows.
        bool largest = false;
        // The file ended before the picture did: the missing part is grey or background.
        bool cutShort = false;
        // The decoder brought the colours to sRGB itself (CMYK, which has no RGB to convert).
        bool srgb = false;
        // The pixels' share of the process's budget, given back with the decode.
        PixelBudget::Reservation reservation;
    };

    // The size as the file stores it and the EXIF orientation; an image without a size is
    // invalid.
    void SetGeometry(int storedWidth, int storedHeight, int orientation);
    // Pixels as the file stores them, covering at least the size unless they are the largest
    // possible; nullopt when the file cannot be decoded or the pixel budget forbids it.
    virtual std::optional<Decode> DecodeCovering(int minWidth, int minHeight) = 0;
    // Takes the pixels of a decode from the process's budget, waiting while other pictures hold
    // it; false when the rest did not come free.
    static bool ReservePixels(Decode& decode, std::int64_t pixels);
    // A decode given up for want of memory.
    void NoteOutOfMemory() { m_outOfMemory = true; }

private:
    const RgbImage* StoredPixelsCovering(int minWidth, int minHeight);
    const RgbImage* ShownPixels(int minWidth, int minHeight, ColourConversion::Target target);
    // The colours the decode's numbers are in.
    const ColourProfile& DecodedColour() const;

    int m_width = 0;
    int m_height = 0;
    int m_orientation = 1;
    int m_hintWidth = 0;
    int m_hintHeight = 0;
    std::optional<Decode> m_decode;
    bool m_decodeFailed = false;
    bool m_outOfMemory = false;
    ColourProfile m_colour;
    // m_decode turned to the orientation and converted to the target, made when asked for
    std::optional<RgbImage> m_shown;
    ColourConversion::Target m_shownTarget = ColourConversion::Target::Srgb;
};
