#pragma once

#include "pictures/colour/ColourProfile.h"
#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <memory>
#include <string>

// The image object of Vel: one picture file (JPEG, GIF, PNG, WebP, HEIF, AVIF, JPEG XL or a
// camera RAW, told by its content), measured from its header and decoded on demand. A file that
// cannot be read or decoded still gives an Image; every query on it then fails quietly (sizes read
// 0, pixels are empty). Sizes and pixels are as the picture is shown: the file's own orientation
// (EXIF, HEIF's irot and imir, JPEG XL's header; a RAW's sidecar, else its own tag) is applied,
// and so is its colour profile: pixels are sRGB (or the display's colours, for the image window),
// whatever the file's own colours.
//
// The file is read into memory whole and closed at once (of a camera RAW shown from its preview,
// only what the preview needs): an Image never keeps its file open.
// Images may be used on several threads at once, each image on one thread at a time.
class Image {
public:
    static std::unique_ptr<Image> FromFile(const std::string& path);
    virtual ~Image() = default;

    virtual bool IsValid() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;

    // The next decode will be at least this large (or full size), so that several thumbnails
    // can come from one decode.
    virtual void SetDecodeHint(int minWidth, int minHeight) = 0;
    // Pixels covering at least minWidth x minHeight (or the full size when smaller), decoded at
    // the smallest scale that does; nullptr on failure. Valid until the next call on the image.
    // A decode whose pixels would exceed the pixel budget is made at a smaller scale that fits,
    // or refused.
    // Pixels in sRGB; a transparent picture's keep their alpha (RgbImage).
    virtual const RgbImage* GetPixels(int minWidth, int minHeight) = 0;
    // The same in the display's colours (ColourConversion::SetDisplayProfile), for the image
    // window; valid until the next call on the image.
    virtual const RgbImage* GetDisplayPixels(int minWidth, int minHeight) {
        return GetPixels(minWidth, minHeight);
    }
    // A filtered (area-averaged) thumbnail of exactly width x height in sRGB, a transparent
    // picture laid over white; empty on failure.
    virtual RgbImage MakeThumbnail(int width, int height) = 0;
    // What the file says its numbers mean (sRGB when it says nothing).
    virtual const ColourProfile& GetColourProfile() const;

    // Whether the last decode was given up for want of memory: the system had none to give, or
    // the process's pixel budget stayed taken by other pictures (PixelBudget). A file too large
    // for the whole budget is refused as a bad file, not for memory.
    virtual bool RanOutOfMemory() const { return false; }

    // The most pixels all decodes of the process may hold at once (250 megapixels unless set;
    // PixelBudget), so that files claiming a huge size cannot exhaust memory, one by one or
    // several at once on the workers of a scan.
    static void SetPixelBudget(std::int64_t pixels);
    static std::int64_t GetPixelBudget();
    // How many pixel decodes have been attempted in this process, successful or not.
    static std::uint64_t GetDecodeCount();

protected:
    static void CountDecode();
};
