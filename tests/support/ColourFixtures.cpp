/*
 * Makes ICC profiles with Little CMS, packs them for JPEG and PNG, and obtains reference pixels by
 * running outside tools. MakeProfile builds a profile in memory, names it by ProfileDescription
 * and returns its bytes, which WithJpegIcc, IccpChunkData or the Magick helpers can take. The
 * converters share one path: write the input into the caller's TempDir, start the tool through
 * Run, then read its output back. The file names there are fixed, so a later call in the same
 * directory overwrites an earlier one's files. A tool that fails ends in a std::runtime_error.
 */
#include "support/ColourFixtures.h"

#include "support/ChildProcess.h"
#include "support/Fixtures.h"

#include <cmath>
#include <lcms2.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <turbojpeg.h>
#include <zlib.h>

namespace fixtures {

namespace {

// Lets unique_ptr own an lcms profile; cmsHPROFILE is a plain void pointer, hence the void element
// type.
struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfilePtr = std::unique_ptr<void, ProfileClose>;
struct CurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using CurvePtr = std::unique_ptr<cmsToneCurve, CurveFree>;

// The one curve serves red, green and blue alike. lcms copies it into the profile, so the caller
// keeps ownership and may free it while the profile lives on. A failure in lcms comes back as an
// empty pointer, which MakeProfile checks.
ProfilePtr RgbProfile(cmsCIExyY white, cmsCIExyYTRIPLE primaries, cmsToneCurve* curve) {
    cmsToneCurve* curves[3] = {curve, curve, curve};
    return ProfilePtr(cmsCreateRGBProfile(&white, &primaries, curves));
}

// Replaces the description lcms gives a built-in profile. cmsWriteTag keeps a copy of its own, so
// the string object is freed here.
void Describe(cmsHPROFILE profile, const std::string& text) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text.c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
}

std::vector<std::uint8_t> Save(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    // With no buffer lcms just reports the size needed; the second call fills a vector of that
    // size. A size left at 0 counts as failure.
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    if (size == 0 || !cmsSaveProfileToMem(profile, bytes.data(), &size))
        throw std::runtime_error("lcms could not save the profile");
    return bytes;
}

// Writes a binary PGM or PPM with a maximum of 255. For grey the first byte of each RGB triple is
// kept and the other two are dropped, so a 2x1 picture takes two bytes after the header instead of
// six.
void WritePpm(const std::string& path, const RgbImage& image, bool grey) {
    std::ostringstream text;
    text << (grey ? "P5\n" : "P6\n") << image.width << ' ' << image.height << "\n255\n";
    std::string bytes = text.str();
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        if (grey)
            bytes.push_back(static_cast<char>(image.pixels[i]));
        else
            bytes.append(reinterpret_cast<const char*>(image.pixels.data() + i), 3);
    }
    WriteFile(path, bytes);
}

// Takes a binary three-channel PPM with 8-bit samples and throws on other kinds. The header is
// read as text, which skips the white space between the numbers.
RgbImage ReadPpm(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    std::istringstream header(std::string(bytes.begin(), bytes.end()));
    std::string magic;
    int width = 0, height = 0, most = 0;
    header >> magic >> width >> height >> most;
    if (magic != "P6" || most != 255)
        throw std::runtime_error("not an 8-bit PPM: " + path);
    // After the last number the stream stands on the single white space byte that ends the header,
    // and the 1 steps over it. For "P6 2 1 255" with one separator after each item the position is
    // 10, so the pixels start at 11 and the file needs 11 + 6 = 17 bytes.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t size = static_cast<std::size_t>(width) * height * 3;
    if (bytes.size() < start + size)
        throw std::runtime_error("short PPM: " + path);
    return {width, height,
            std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(start + size))};
}

// Writes lcms's built-in sRGB to a file, because the tools take profiles by path. It is written
// again on each call, under the same name.
std::string SrgbProfile(const TempDir& dir) {
    const std::string path = dir.File("lcms-srgb.icc");
    const ProfilePtr srgb(cmsCreate_sRGBProfile());
    WriteFile(path, Save(srgb.get()));
    return path;
}

// Turns a child's failure into an exception that names the program, so callers go on to read the
// output file only after success.
void Run(const std::vector<std::string>& argv) {
    const auto result = ChildProcess::Run(argv);
    if (!result.Succeeded())
        throw std::runtime_error(argv[0] + " failed: " + result.Describe());
}

} // namespace

std::string ProfileDescription(TestProfile profile) {
    switch (profile) {
    case TestProfile::ProPhoto:
        return "Vel test ProPhoto RGB";
    case TestProfile::AdobeRgb:
        return "Vel test Adobe RGB";
    case TestProfile::DisplayP3:
        return "Vel test Display P3";
    case TestProfile::Grey18:
        return "Vel test grey gamma 1.8";
    case TestProfile::Bt2020Linear:
        return "Vel test linear BT.2020";
    }
    // Reached just by a value outside the enumeration.
    return {};
}

// Builds the profile from white point, primaries and tone curve, then names and serialises it.
// Each curve lives only inside its case, which is enough because lcms has copied it by then.
std::vector<std::uint8_t> MakeProfile(TestProfile profile) {
    const cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    ProfilePtr made;
    switch (profile) {
    case TestProfile::ProPhoto: {
        const CurvePtr curve(cmsBuildGamma(nullptr, 1.8));
        // ProPhoto has a D50 white, unlike the other RGB profiles here, which share d65.
        made = RgbProfile({0.3457, 0.3585, 1.0},
                          {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}},
                          curve.get());
        break;
    }
    case TestProfile::AdobeRgb: {
        // 563/256 is 2.19921875, the exact gamma of Adobe RGB, not a rounded 2.2.
        const CurvePtr curve(cmsBuildGamma(nullptr, 563.0 / 256.0));
        made =
            RgbProfile(d65, {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}, curve.get());
        break;
    }
    case TestProfile::DisplayP3: {
        // The order is that of lcms's parametric type 4: gamma, a, b, c, d. From d = 0.04045 up
        // the result is (a*x + b)^2.4, below it c*x. So x = 1 gives 1, and x = 0.04 gives 0.04 /
        // 12.92, about 0.0031.
        const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
        const CurvePtr curve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
        made = RgbProfile(d65, {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}},
                          curve.get());
        break;
    }
    case TestProfile::Grey18: {
        const CurvePtr curve(cmsBuildGamma(nullptr, 1.8));
        made = ProfilePtr(cmsCreateGrayProfile(cmsD50_xyY(), curve.get()));
        break;
    }
    case TestProfile::Bt2020Linear: {
        // A gamma of 1.0 makes the curve the identity, so sample values are proportional to light.
        const CurvePtr curve(cmsBuildGamma(nullptr, 1.0));
        made = RgbProfile(d65, {{0.708, 0.292, 1.0}, {0.170, 0.797, 1.0}, {0.131, 0.046, 1.0}},
                          curve.get());
        break;
    }
    }
    if (!made)
        throw std::runtime_error("lcms could not make the profile");
    // The name has to be set before Save, which serialises the tags the profile holds at that
    // moment.
    Describe(made.get(), ProfileDescription(profile));
    return Save(made.get());
}

RgbImage ColourfulScene(int width, int height) {
    RgbImage image{width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        // Taken at the middle of the row, so it stays strictly between 0 and 1 and even the first
        // row is not wholly black.
        const double light = (y + 0.5) / height;
        for (int x = 0; x < width; ++x) {
            // The hue runs from 0 up to 6 across the picture. The whole part picks one of six
            // sectors, the fraction says how far the colour has moved through it. At width 12, x =
            // 3 gives hue 1.5: sector 1, halfway from yellow to green, so {0.5, 1, 0}.
            const double hue = 6.0 * x / width;
            const double part = hue - std::floor(hue);
            const int sector = static_cast<int>(hue) % 6;
            double rgb[3] = {0, 0, 0};
            const double rising = part, falling = 1 - part;
            // Each row is one sector: one channel full, one empty, one rising or falling. The end
            // of a row equals the start of the next, so the hues join without a jump.
            const double table[6][3] = {{1, rising, 0},  {falling, 1, 0}, {0, 1, rising},
                                        {0, falling, 1}, {rising, 0, 1},  {1, 0, falling}};
            for (int c = 0; c < 3; ++c)
                rgb[c] = table[sector][c];
            std::uint8_t* out = image.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            for (int c = 0; c < 3; ++c) {
                // The lower half washes towards white, so pale colours are tested too.
                const double value =
                    light < 0.5 ? rgb[c] * light * 2 : rgb[c] + (1 - rgb[c]) * (light - 0.5);
                // With {0.5, 1, 0} and height 4, the top row has light 0.125 and scales by 0.25 to
                // (32, 64, 0). The bottom row has light 0.875 and moves 0.375 of the way to white,
                // giving (175, 255, 96). Both formulas give the pure hue at light 0.5.
                out[c] = static_cast<std::uint8_t>(std::lround(value * 255));
            }
        }
    }
    return image;
}

std::vector<std::uint8_t> WithJpegIcc(std::span<const std::uint8_t> jpeg,
                                      const std::vector<std::uint8_t>& icc, std::size_t partSize) {
    // Rounds up, so a remainder gets a segment of its own: 100000 bytes at 65519 make two, of
    // 65519 and 34481. An empty profile makes none and the JPEG comes back unchanged. partSize
    // must not be 0, and the count has to fit the one byte it is written to, so at most 255.
    const std::size_t count = (icc.size() + partSize - 1) / partSize;
    // The first two bytes are the SOI marker, which must stay in front; the rest of the JPEG
    // follows after the profile.
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    for (std::size_t part = 0; part < count; ++part) {
        const std::size_t start = part * partSize;
        const std::size_t size = std::min(partSize, icc.size() - start);
        // A segment's length counts its own two bytes, the identifier, the two numbering bytes and
        // the data, but not the marker. A full default part gives 16 + 65519 = 65535, the most
        // that two bytes can hold.
        const std::size_t length = 2 + 12 + 2 + size;
        out.insert(out.end(), {0xFF, 0xE2, static_cast<std::uint8_t>(length >> 8),
                               static_cast<std::uint8_t>(length & 0xFF)});
        // Eleven letters and the terminating zero, which belongs to the identifier.
        const char identifier[12] = "ICC_PROFILE";
        out.insert(out.end(), identifier, identifier + 12);
        // Parts are numbered from 1, not 0.
        out.push_back(static_cast<std::uint8_t>(part + 1));
        out.push_back(static_cast<std::uint8_t>(count));
        out.insert(out.end(), icc.begin() + static_cast<std::ptrdiff_t>(start),
                   icc.begin() + static_cast<std::ptrdiff_t>(start + size));
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

// Lays out the profile's name, the compression method and the zlib stream, without the chunk's
// length, type or checksum.
std::vector<std::uint8_t> IccpChunkData(const std::vector<std::uint8_t>& icc) {
    // compressBound gives the worst case, and compress then overwrites size with the length really
    // used, to which the buffer is cut.
    uLongf size = compressBound(static_cast<uLong>(icc.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress(packed.data(), &size, icc.data(), static_cast<uLong>(icc.size())) != Z_OK)
        throw std::runtime_error("zlib could not compress the profile");
    packed.resize(size);
    const char name[] = "icc";
    std::vector<std::uint8_t> data(name, name + sizeof name); // the name and its terminator
    data.push_back(0);                                        // zlib
    data.insert(data.end(), packed.begin(), packed.end());
    return data;
}

// Black takes up the distance of the brightest channel from 255, and the other inks are relative
// to that channel. RGB (200, 100, 50) gives K = 55, C = 0, M = 100 * 255 / 200 = 127 and Y = 191.
// Pure black would divide by zero, so it becomes K alone.
std::vector<std::uint8_t> CmykOf(const RgbImage& rgb) {
    std::vector<std::uint8_t> cmyk;
    cmyk.reserve(rgb.pixels.size() / 3 * 4);
    for (std::size_t i = 0; i < rgb.pixels.size(); i += 3) {
        const int most = std::max({rgb.pixels[i], rgb.pixels[i + 1], rgb.pixels[i + 2]});
        const int k = 255 - most;
        for (int c = 0; c < 3; ++c)
            cmyk.push_back(static_cast<std::uint8_t>(
                most == 0 ? 0 : (most - rgb.pixels[i + static_cast<std::size_t>(c)]) * 255 / most));
        cmyk.push_back(static_cast<std::uint8_t>(k));
    }
    return cmyk;
}

std::vector<std::uint8_t> EncodeCmykJpeg(const std::vector<std::uint8_t>& cmyk, int width,
                                         int height) {
    // TurboJPEG stores CMYK as Adobe does, 255 meaning no ink: the inks are handed over so.
    std::vector<std::uint8_t> inverted(cmyk.size());
    for (std::size_t i = 0; i < cmyk.size(); ++i)
        inverted[i] = static_cast<std::uint8_t>(255 - cmyk[i]);
    // A tjhandle is a void pointer, so unique_ptr can hold it with tjDestroy as the deleter.
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle.get(), inverted.data(), width, 0, height, TJPF_CMYK, &out, &size,
                    TJSAMP_444, 95, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle.get()));
    // TurboJPEG allocated the buffer, since out was null. The bytes are copied out before tjFree,
    // which must be used for such a buffer.
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

// The header is read first because the pixel buffer must have its full size before decoding. A
// pitch of 0 means rows without padding, as RgbImage is filled here.
RgbImage DecodeJpeg(const std::vector<std::uint8_t>& jpeg) {
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                            &colourspace) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle.get()));
    RgbImage image{width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    if (tjDecompress2(handle.get(), jpeg.data(), jpeg.size(), image.pixels.data(), width, 0, height,
                      TJPF_RGB, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle.get()));
    return image;
}

RgbImage JpgiccToSrgb(const TempDir& dir, const std::vector<std::uint8_t>& jpeg,
                      const std::string& inputProfile) {
    WriteFile(dir.File("jpgicc-in.jpg"), jpeg);
    std::vector<std::string> argv = {JPGICC_PATH, "-q100"};
    // The option and its value form one argument. Without it jpgicc goes by the profile inside the
    // JPEG.
    if (!inputProfile.empty())
        argv.push_back("-i" + inputProfile);
    argv.push_back(dir.File("jpgicc-in.jpg"));
    argv.push_back(dir.File("jpgicc-out.jpg"));
    Run(argv);
    return DecodeJpeg(ReadFile(dir.File("jpgicc-out.jpg")));
}

RgbImage MagickConvert(const TempDir& dir, const RgbImage& pixels,
                       const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to) {
    // The PPM carries no profile, so the first -profile assigns one to the pixels and the second
    // converts to its own. Swapping them would convert the other way.
    WritePpm(dir.File("magick-in.ppm"), pixels, false);
    // Gives the path of a profile file, writing it first. The two names differ so that the target
    // does not overwrite the source before the tool reads it.
    const auto place = [&](const std::vector<std::uint8_t>& icc, const char* name) {
        if (icc.empty())
            return SrgbProfile(dir);
        WriteFile(dir.File(name), icc);
        return dir.File(name);
    };
    Run({MAGICK_CONVERT_PATH, dir.File("magick-in.ppm"), "-profile", place(from, "from.icc"),
         "-profile", place(to, "to.icc"), "-depth", "8", dir.File("magick-out.ppm")});
    return ReadPpm(dir.File("magick-out.ppm"));
}

RgbImage MagickGreyToSrgb(const TempDir& dir, const RgbImage& pixels,
                          const std::vector<std::uint8_t>& icc) {
    WritePpm(dir.File("magick-in.pgm"), pixels, true);
    WriteFile(dir.File("magick-in.icc"), icc);
    // TrueColor asks for three channels even where the result is neutral, as ReadPpm takes nothing
    // but P6.
    Run({MAGICK_CONVERT_PATH, dir.File("magick-in.pgm"), "-profile", dir.File("magick-in.icc"),
         "-profile", SrgbProfile(dir), "-depth", "8", "-type", "TrueColor",
         dir.File("magick-out.ppm")});
    return ReadPpm(dir.File("magick-out.ppm"));
}

RgbImage MagickScale(const TempDir& dir, const RgbImage& pixels, int width, int height) {
    WritePpm(dir.File("scale-in.ppm"), pixels, false);
    // The "!" forces the exact size. Without it ImageMagick keeps the proportions: 100x50 asked
    // for as 20x20 would come out as 20x10.
    Run({MAGICK_CONVERT_PATH, dir.File("scale-in.ppm"), "-filter", "Box", "-resize",
         std::to_string(width) + "x" + std::to_string(height) + "!", "-depth", "8",
         dir.File("scale-out.ppm")});
    return ReadPpm(dir.File("scale-out.ppm"));
}

RgbImage HeifConvertPixels(const TempDir& dir, const std::vector<std::uint8_t>& heif) {
    WriteFile(dir.File("heif-in.heic"), heif);
    Run({HEIF_CONVERT_PATH, dir.File("heif-in.heic"), dir.File("heif-out.png")});
    // Drops embedded profiles without converting, so the samples stay as heif-convert wrote them.
    Run({MAGICK_CONVERT_PATH, dir.File("heif-out.png"), "+profile", "*", "-depth", "8",
         dir.File("heif-out.ppm")});
    return ReadPpm(dir.File("heif-out.ppm"));
}

DeepImage HeifConvertDeepPixels(const TempDir& dir, const std::vector<std::uint8_t>& heif) {
    WriteFile(dir.File("heif-in.heic"), heif);
    Run({HEIF_CONVERT_PATH, dir.File("heif-in.heic"), dir.File("heif-out.png")});
    Run({MAGICK_CONVERT_PATH, dir.File("heif-out.png"), "+profile", "*", "-depth", "16",
         dir.File("heif-out.ppm")});
    const std::vector<std::uint8_t> bytes = ReadFile(dir.File("heif-out.ppm"));
    std::istringstream header(std::string(bytes.begin(), bytes.end()));
    std::string magic;
    DeepImage image;
    int most = 0;
    header >> magic >> image.width >> image.height >> most;
    if (magic != "P6" || most != 65535)
        throw std::runtime_error("not a 16-bit PPM from heif-convert");
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height * 3;
    if (bytes.size() < start + count * 2)
        throw std::runtime_error("short PPM from heif-convert");
    image.samples.resize(count);
    // Samples above 8 bits are stored high byte first in a PPM. The bytes 0x80 0x00 make 32768,
    // which becomes about 0.50001.
    for (std::size_t i = 0; i < count; ++i)
        image.samples[i] = ((bytes[start + 2 * i] << 8) | bytes[start + 2 * i + 1]) / 65535.0;
    return image;
}

// Pictures without pixels also count as wholly different, which keeps the division from meeting
// zero. One pixel of (255, 0, 0) against black gives sqrt(1/3), about 0.577.
double Rmse(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size() ||
        a.pixels.empty())
        return 1.0;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const double d = (a.pixels[i] - b.pixels[i]) / 255.0;
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(a.pixels.size()));
}

} // namespace fixtures
