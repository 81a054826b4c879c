#pragma once

#include "pictures/imaging/RgbImage.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace fixtures {

enum class Subsampling { S444, S422, S420, Gray };

// A picture with detail in every block (gradients and a checker pattern), so scaling and
// transforms have something to get wrong.
RgbImage MakePattern(int width, int height, unsigned seed = 1);

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality = 90,
                                     Subsampling subsampling = Subsampling::S420,
                                     bool progressive = false);
// One component's sampling factors, 1 to 4 each way.
struct Factors {
    int horizontal = 1;
    int vertical = 1;
};
// A JPEG written through libjpeg's own interface with any sampling factors, also those
// TurboJPEG cannot name: YCbCr for three components, grey (the green channel) for one.
std::vector<std::uint8_t> EncodeJpegWithFactors(const RgbImage& image,
                                                const std::vector<Factors>& factors,
                                                int quality = 90, bool progressive = false);
// Writes a JPEG of a generated picture; returns the bytes written.
std::vector<std::uint8_t> WriteJpeg(const std::string& path, int width, int height,
                                    Subsampling subsampling = Subsampling::S420, int quality = 90,
                                    bool progressive = false);
// Writes JPEGs p0.jpg, p1.jpg ... of a generated picture into the directory.
void WriteNumberedJpegs(const std::string& directory, int count, int width, int height);

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices; // width * height palette indices
    int delayCentiseconds = 10;
    int transparentIndex = -1;
    int disposal = 0; // 0 unspecified, 1 keep, 2 restore to background, 3 restore to previous
};
// The loop block of an animated GIF asks for this many repetitions after the first play; 0 for
// ever.
inline constexpr int kLoopForEver = 0;
// An animated GIF without a loop block at all.
inline constexpr int kNoLoopBlock = -1;
// Writes a GIF with a 16-colour global palette; several frames make an animation that loops as
// `repetitions` says.
void WriteGif(const std::string& path, int screenWidth, int screenHeight,
              const std::vector<GifFrame>& frames, bool interlaced = false,
              int repetitions = kLoopForEver);
// A single-frame GIF filling the screen with a pattern.
void WriteSimpleGif(const std::string& path, int width, int height);
// The bytes of a GIF that WriteGif wrote, its global colour table cut to its first `colours`
// entries (a power of two), or left out with its flag cleared when 0; the frames' colour numbers
// stay as they were, so they may name colours the table no longer holds.
std::vector<std::uint8_t> CutGlobalColourTable(std::vector<std::uint8_t> gif, int colours);

std::vector<std::uint8_t> ReadFile(const std::string& path);
// Every regular file under the directory, by its path relative to it, with its bytes; files of
// the name given are left out.
std::map<std::string, std::vector<std::uint8_t>> FilesUnder(const std::string& dir,
                                                            const std::string& leaveOut = {});
// The text with each "DIR" replaced by the directory: an expected message written once for any
// temporary directory.
std::string WithDirectory(std::string text, const std::string& dir);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void WriteFile(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool Exists(const std::string& path);
// Sets both access and modification time, in whole seconds.
void SetMTime(const std::string& path, std::time_t seconds);
std::time_t GetMTime(const std::string& path);
void MakeReadOnly(const std::string& path);

} // namespace fixtures
