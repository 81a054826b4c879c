/*
 * Makes the deterministic pictures and the JPEG and GIF files that tests work on, with small
 * helpers to read, write, date and compare files. One generated RGB pattern feeds the JPEG
 * writers: TurboJPEG encodes it for the named subsamplings, libjpeg itself for free sampling
 * factors, and the encoders return the bytes. GIFs take palette indices instead and go through
 * giflib straight to a path; their colour table can be shortened afterwards in memory. No state is
 * kept between calls, so equal arguments give equal pictures.
 */
#include "support/Fixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <iterator>
#include <jpeglib.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <turbojpeg.h>

namespace fixtures {

// Red rises from left to right and green from top to bottom, each over 0 to 255, while blue
// carries the 8-pixel checker with a little noise. The seed changes only that noise.
RgbImage MakePattern(int width, int height, unsigned seed) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    unsigned state = seed * 2654435761u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The generator steps once a pixel in row order, so the noise at a place depends on
            // the width too. Unsigned arithmetic wraps, which keeps the overflow well defined.
            state = state * 1103515245u + 12345u;
            const bool checker = ((x / 8) + (y / 8)) % 2 == 0;
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            // With width 5 the columns get 0, 63, 127, 191 and 255. A picture one pixel wide
            // divides by 1 instead of 0 and gets red 0.
            image.pixels[at] = static_cast<std::uint8_t>((x * 255) / (width > 1 ? width - 1 : 1));
            image.pixels[at + 1] =
                static_cast<std::uint8_t>((y * 255) / (height > 1 ? height - 1 : 1));
            // Noise of 0 to 15 keeps blue within 40 to 55 or 200 to 215, so it cannot overflow the
            // byte or blur the two checker tones into each other.
            image.pixels[at + 2] =
                static_cast<std::uint8_t>((checker ? 200 : 40) + ((state >> 24) & 15));
        }
    }
    return image;
}

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality, Subsampling subsampling,
                                     bool progressive) {
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    int samp = TJSAMP_420;
    switch (subsampling) {
    case Subsampling::S444:
        samp = TJSAMP_444;
        break;
    case Subsampling::S422:
        samp = TJSAMP_422;
        break;
    case Subsampling::S420:
        samp = TJSAMP_420;
        break;
    case Subsampling::Gray:
        samp = TJSAMP_GRAY;
        break;
    }
    // A null pointer with size 0 makes TurboJPEG allocate the output itself, so it has to be
    // released with tjFree after the copy.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int flags = TJFLAG_ACCURATEDCT | (progressive ? TJFLAG_PROGRESSIVE : 0);
    // The 0 after the width is the pitch and stands for tightly packed rows of width * 3 bytes,
    // which is how MakePattern lays them out.
    if (tjCompress2(handle.get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGB, &out,
                    &size, samp, quality, flags) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle.get()));
    std::vector<std::uint8_t> bytes(out, out + size);
    tjFree(out);
    return bytes;
}

namespace {

// The manager must stay the first member: libjpeg only hands back a pointer to it, and
// FixtureError casts that to the whole struct to reach the jump buffer.
struct FixtureErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process. This one
// jumps back to the setjmp in CompressWithFactors, which then sees 1.
[[noreturn]] void FixtureError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<FixtureErrors*>(info->err)->jump, 1);
}

// Compresses rows of 3 (or, for one component, 1) bytes a pixel; false on a libjpeg error. No
// object with a destructor lives here, since an error leaves by longjmp.
bool CompressWithFactors(const RgbImage& image, const std::vector<Factors>& factors, int quality,
                         bool progressive, const std::uint8_t* rows, unsigned char** out,
                         unsigned long* size) {
    jpeg_compress_struct info{};
    FixtureErrors errors{};
    // The error manager is in place before jpeg_create_compress, since creating the compressor can
    // already report an error.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = FixtureError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows the buffer, and stores its final address and size through these
    // pointers at jpeg_finish_compress. The caller owns the buffer.
    jpeg_mem_dest(&info, out, size);
    const bool grey = factors.size() == 1;
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and fill in the component table, so they come
    // after the former and before the sampling factors, which they would otherwise overwrite.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    for (std::size_t c = 0; c < factors.size(); ++c) {
        info.comp_info[c].h_samp_factor = factors[c].horizontal;
        info.comp_info[c].v_samp_factor = factors[c].vertical;
    }
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * (grey ? 1 : 3);
    while (info.next_scanline < info.image_height) {
        // The interface wants a writable row pointer although the samples are only read.
        // jpeg_write_scanlines advances next_scanline, which ends the loop.
        auto* row = const_cast<JSAMPLE*>(rows + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

// Keeps everything that has a destructor on this side of the call, so that CompressWithFactors can
// leave by longjmp without skipping one.
std::vector<std::uint8_t> EncodeJpegWithFactors(const RgbImage& image,
                                                const std::vector<Factors>& factors, int quality,
                                                bool progressive) {
    if (factors.size() != 1 && factors.size() != 3)
        throw std::invalid_argument("one or three components");
    std::vector<std::uint8_t> rows = image.pixels;
    if (factors.size() == 1) {
        // Takes every third byte starting from the second: the first two pixels supply bytes 1 and
        // 4.
        rows.resize(image.pixels.size() / 3);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = image.pixels[i * 3 + 1];
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok =
        CompressWithFactors(image, factors, quality, progressive, rows.data(), &out, &size);
    // The buffer that jpeg_mem_dest made comes from malloc, so free is its matching release.
    std::unique_ptr<unsigned char, void (*)(void*)> owned(out, std::free);
    if (!ok)
        throw std::runtime_error("libjpeg cannot write those sampling factors");
    return {out, out + size};
}

std::vector<std::uint8_t> WriteJpeg(const std::string& path, int width, int height,
                                    Subsampling subsampling, int quality, bool progressive) {
    auto bytes = EncodeJpeg(MakePattern(width, height), quality, subsampling, progressive);
    WriteFile(path, bytes);
    return bytes;
}

// The files differ in name only, since each call encodes the same pattern with the same seed. The
// directory must already exist.
void WriteNumberedJpegs(const std::string& directory, int count, int width, int height) {
    for (int i = 0; i < count; ++i)
        WriteJpeg(directory + "/p" + std::to_string(i) + ".jpg", width, height);
}

// Each frame is written as a graphics control extension, an image descriptor and then its lines,
// in the order the format needs. A frame must hold width * height indices below 16, because the
// rows are copied without a check.
void WriteGif(const std::string& path, int screenWidth, int screenHeight,
              const std::vector<GifFrame>& frames, bool interlaced, int repetitions) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        throw std::runtime_error("EGifOpenFileName failed");
    GifColorType colors[16];
    // Gives sixteen distinct colours: index 1 is (16, 239, 73) and index 15 is (240, 15, 71).
    for (int i = 0; i < 16; ++i)
        colors[i] = {static_cast<GifByteType>(i * 16), static_cast<GifByteType>(255 - i * 16),
                     static_cast<GifByteType>((i * 73) & 255)};
    ColorMapObject* map = GifMakeMapObject(16, colors);
    // Asks for GIF89a, the version that has the loop and graphics control extensions.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 4, 0, map);
    if (frames.size() > 1 && repetitions != kNoLoopBlock) {
        unsigned char netscape[] = "NETSCAPE2.0";
        // The count follows the sub-block number 1, low byte first: 300 repetitions become 44 and
        // 1.
        unsigned char loop[] = {1, static_cast<unsigned char>(repetitions & 0xff),
                                static_cast<unsigned char>((repetitions >> 8) & 0xff)};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, netscape);
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFrame& frame : frames) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = frame.disposal;
        gcb.DelayTime = frame.delayCentiseconds;
        gcb.TransparentColor =
            frame.transparentIndex < 0 ? NO_TRANSPARENT_COLOR : frame.transparentIndex;
        GifByteType ext[4];
        const size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, interlaced,
                         nullptr);
        // EGifPutLine takes a writable line, so each row passes through this buffer and the frame
        // stays const.
        std::vector<GifByteType> row(static_cast<std::size_t>(frame.width));
        if (interlaced) {
            // giflib only sets the interlace flag; the rows must arrive in interlaced order. For
            // height 10 the passes send rows 0 and 8, then 4, then 2 and 6, then the odd ones.
            const int offsets[] = {0, 4, 2, 1};
            const int steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = offsets[pass]; y < frame.height; y += steps[pass]) {
                    std::copy_n(frame.indices.begin() + static_cast<long>(y) * frame.width,
                                frame.width, row.begin());
                    EGifPutLine(gif, row.data(), frame.width);
                }
        } else {
            for (int y = 0; y < frame.height; ++y) {
                std::copy_n(frame.indices.begin() + static_cast<long>(y) * frame.width, frame.width,
                            row.begin());
                EGifPutLine(gif, row.data(), frame.width);
            }
        }
    }
    // EGifPutScreenDesc made its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
}

void WriteSimpleGif(const std::string& path, int width, int height) {
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indices.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.indices[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(((x / 4) + (y / 4)) % 16);
    WriteGif(path, width, height, {frame});
}

// The header and screen descriptor take 13 bytes, with the flags at offset 10, and the table
// follows directly.
std::vector<std::uint8_t> CutGlobalColourTable(std::vector<std::uint8_t> gif, int colours) {
    constexpr std::size_t kFlags = 10;
    constexpr std::size_t kTable = 13;
    // The low three bits hold n - 1 for a table of 2^n colours: 16 colours store 3, giving 3 << 4
    // = 48 bytes. This is read before the flags change below, or the old table's end would be
    // lost.
    const std::size_t tableBytes = std::size_t{3} << ((gif[kFlags] & 7) + 1);
    if (colours == 0) {
        gif[kFlags] &= 0x7F;
    } else {
        // For 4 colours bits ends at 2, so the field becomes 1, and bytes 25 to 60 are erased
        // below.
        int bits = 1;
        while ((1 << bits) < colours)
            ++bits;
        gif[kFlags] = static_cast<std::uint8_t>((gif[kFlags] & ~7) | (bits - 1));
    }
    const auto from = gif.begin() + static_cast<long>(kTable + std::size_t{3} * colours);
    gif.erase(from, gif.begin() + static_cast<long>(kTable + tableBytes));
    return gif;
}

// A path that cannot be opened gives an empty vector, just like an empty file.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void SetMTime(const std::string& path, std::time_t seconds) {
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Follows symbolic links, and gives 0 when the path cannot be read, since info starts zeroed.
std::time_t GetMTime(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtime;
}

void MakeReadOnly(const std::string& path) {
    ::chmod(path.c_str(), 0444);
}

// The sorted map makes two snapshots of a directory comparable with ==, names and contents
// together. The name to leave out is matched at any depth.
std::map<std::string, std::vector<std::uint8_t>> FilesUnder(const std::string& dir,
                                                            const std::string& leaveOut) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().filename() != leaveOut)
            files[std::filesystem::relative(entry.path(), dir).string()] =
                ReadFile(entry.path().string());
    }
    return files;
}

std::string WithDirectory(std::string text, const std::string& dir) {
    // The search goes on behind the inserted text, so a directory whose own name contains "DIR" is
    // not replaced again without end.
    for (auto at = text.find("DIR"); at != std::string::npos;
         at = text.find("DIR", at + dir.size()))
        text.replace(at, 3, dir);
    return text;
}

} // namespace fixtures
