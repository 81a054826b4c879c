#pragma once

#include "pictures/imaging/RgbImage.h"
#include "support/TempDir.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Colour profiles and the reference conversions the colour tests compare Vel with: profiles
// made with Little CMS, JPEG files converted by lcms's own jpgicc, other pixels by ImageMagick
// (which converts through lcms too), both into lcms's built-in sRGB, as Vel converts.
namespace fixtures {

enum class TestProfile { ProPhoto, AdobeRgb, DisplayP3, Grey18, Bt2020Linear };
// An ICC profile (version 4, as lcms writes them) described as "Vel test NAME".
std::vector<std::uint8_t> MakeProfile(TestProfile profile);
std::string ProfileDescription(TestProfile profile);
// Debian's libgs-common: Ghostscript's SWOP profile, Vel's standard CMYK.
inline constexpr const char* kStandardCmykProfile =
    "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Saturated hues across, dark to light down: the colours a profile moves most.
RgbImage ColourfulScene(int width, int height);

// The JPEG with the profile put in after SOI as APP2 ICC_PROFILE segments of at most partSize
// bytes of profile each, numbered as the ICC's rule for JPEG says.
std::vector<std::uint8_t> WithJpegIcc(std::span<const std::uint8_t> jpeg,
                                      const std::vector<std::uint8_t>& icc,
                                      std::size_t partSize = 65519);
// The data of a PNG iCCP chunk holding the profile.
std::vector<std::uint8_t> IccpChunkData(const std::vector<std::uint8_t>& icc);
// A CMYK JPEG (4:4:4, quality 95) as TurboJPEG writes one: behind an Adobe marker, inverted.
std::vector<std::uint8_t> EncodeCmykJpeg(const std::vector<std::uint8_t>& cmyk, int width,
                                         int height);
// Plain CMYK of an RGB picture by the ink alone: what a printer's file would hold.
std::vector<std::uint8_t> CmykOf(const RgbImage& rgb);
RgbImage DecodeJpeg(const std::vector<std::uint8_t>& jpeg);

// jpgicc's sRGB of the JPEG (its own profile, or the one given for a file without), saved at
// quality 100 and decoded again.
RgbImage JpgiccToSrgb(const TempDir& dir, const std::vector<std::uint8_t>& jpeg,
                      const std::string& inputProfile = "");
// ImageMagick's conversion of the pixels from one profile to another (lcms's sRGB where a
// profile is empty).
RgbImage MagickConvert(const TempDir& dir, const RgbImage& pixels,
                       const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to);
inline RgbImage MagickToSrgb(const TempDir& dir, const RgbImage& pixels,
                             const std::vector<std::uint8_t>& icc) {
    return MagickConvert(dir, pixels, icc, {});
}
// The same for a grey picture (the first channel of each pixel) in a grey profile.
RgbImage MagickGreyToSrgb(const TempDir& dir, const RgbImage& pixels,
                          const std::vector<std::uint8_t>& icc);
// A picture scaled by ImageMagick's box filter, as area averaging makes thumbnails.
RgbImage MagickScale(const TempDir& dir, const RgbImage& pixels, int width, int height);
// What heif-convert (libheif's own tool, which converts no colours) decodes of a HEIF file.
RgbImage HeifConvertPixels(const TempDir& dir, const std::vector<std::uint8_t>& heif);

// The same at the file's depth: each sample from 0 to 1, R, G, B a pixel.
struct DeepImage {
    int width = 0;
    int height = 0;
    std::vector<double> samples;
};
DeepImage HeifConvertDeepPixels(const TempDir& dir, const std::vector<std::uint8_t>& heif);

// The root mean square difference of two pictures of one size, 0 (alike) to 1; 1 when their
// sizes differ.
double Rmse(const RgbImage& a, const RgbImage& b);

} // namespace fixtures
