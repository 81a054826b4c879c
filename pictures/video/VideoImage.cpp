/*
 * Opens the video briefly for its facts, then opens it anew for each decode or camera record,
 * every time with a fresh deadline. The stored size and rotation go to the base class once, at
 * construction, while DecodeCovering works in stored, unrotated pixels. It settles the size and
 * reserves the memory before opening the file, then samples up to four moments and keeps the first
 * frame with enough contrast, or else the best of them.
 */
#include "pictures/video/VideoImage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// The EXIF orientation that turns stored pixels clockwise by the rotation.
int OrientationOf(int rotation) {
    // Any other value, 0 as well as -90 or 45, leaves the picture as stored.
    switch (rotation) {
    case 90:
        return 6;
    case 180:
        return 3;
    case 270:
        return 8;
    default:
        return 1;
    }
}

// The standard deviation of luma, as the root of the mean square less the squared mean. One flat
// colour gives 0; half black and half white gives 127.5. Different colours of equal brightness
// count as no spread.
double BrightnessSpread(const RgbImage& frame) {
    const std::size_t count = static_cast<std::size_t>(frame.width) * frame.height;
    if (count == 0)
        return 0;
    double sum = 0;
    double squares = 0;
    for (std::size_t at = 0; at < count * 3; at += 3) {
        const double luma =
            0.299 * frame.pixels[at] + 0.587 * frame.pixels[at + 1] + 0.114 * frame.pixels[at + 2];
        sum += luma;
        squares += luma * luma;
    }
    const double mean = sum / static_cast<double>(count);
    // Rounding can push the variance of a flat frame just below zero, and its root would then be
    // NaN.
    return std::sqrt(std::max(0.0, squares / static_cast<double>(count) - mean * mean));
}

// The names people know the common codecs by; FFmpeg's short name, upper case, for the rest.
std::string CodecText(const std::string& codec) {
    if (codec == "h264")
        return "H.264";
    if (codec == "hevc")
        return "HEVC";
    std::string text = codec;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

VideoImage::VideoImage(std::string path, VideoReader::Facts facts)
    : m_path(std::move(path)), m_facts(std::move(facts)) {
    SetGeometry(m_facts.width, m_facts.height, OrientationOf(m_facts.rotation));
}

// Does not return null: a file that cannot be read gets default facts instead. The constructor is
// private, which rules out make_unique.
std::unique_ptr<VideoImage> VideoImage::Open(const std::string& path) {
    const auto reader = VideoReader::Open(path, VideoReader::Clock::now() + kTimePerFile);
    return std::unique_ptr<VideoImage>(
        new VideoImage(path, reader ? reader->GetFacts() : VideoReader::Facts{}));
}

std::optional<DecodedImage::Decode> VideoImage::DecodeCovering(int minWidth, int minHeight) {
    const int fullWidth = m_facts.width;
    const int fullHeight = m_facts.height;
    // The budget is held against the full frame, however small the size asked for. The 64-bit
    // product keeps large dimensions from overflowing.
    if (std::int64_t{fullWidth} * fullHeight > GetPixelBudget())
        return std::nullopt;
    // The larger ratio makes both sides cover the request, and 1.0 forbids enlarging: 1920x1080
    // asked for 480x200 has ratios 0.25 and 0.185, so it decodes at 480x270.
    const double scale = std::min(1.0, std::max(static_cast<double>(minWidth) / fullWidth,
                                                static_cast<double>(minHeight) / fullHeight));
    const int width = std::clamp(static_cast<int>(std::ceil(fullWidth * scale)), 1, fullWidth);
    const int height = std::clamp(static_cast<int>(std::ceil(fullHeight * scale)), 1, fullHeight);
    Decode decode;
    if (!ReservePixels(decode, std::int64_t{width} * height)) {
        NoteOutOfMemory();
        return std::nullopt;
    }
    CountDecode();
    // One deadline spans all the tries below, not one for each frame.
    const auto reader = VideoReader::Open(m_path, VideoReader::Clock::now() + kTimePerFile);
    if (!reader)
        return std::nullopt;
    const double length = reader->GetFacts().durationSeconds;
    // For a 60 second video these are 0, 6, 15 and 30 seconds. With no known length only the first
    // is tried.
    const double candidates[] = {0, length * 0.1, length * 0.25, length * 0.5};
    std::optional<RgbImage> best;
    double bestSpread = -1;
    for (const double seconds : candidates) {
        if (seconds < 0 || (seconds > 0 && seconds >= length))
            continue;
        auto frame = reader->FrameAt(seconds, width, height, GetPixelBudget());
        if (!frame) {
            // A first frame that does not decode is a broken video, not a blank one.
            if (seconds == 0)
                return std::nullopt;
            continue;
        }
        const double spread = BrightnessSpread(*frame);
        // Starting from -1, the first frame is accepted even with a spread of 0, and a tie keeps
        // the earlier one. Spreads of 3, 7 and 42 stop at the third frame; 3, 7, 5 and 6 end with
        // the second.
        if (spread > bestSpread) {
            bestSpread = spread;
            best = std::move(frame);
        }
        if (spread >= kBlankSpread || length <= 0)
            break;
    }
    if (!best)
        return std::nullopt;
    decode.pixels = std::move(*best);
    decode.largest = width == fullWidth && height == fullHeight;
    decode.cutShort = reader->GetFacts().cutShort;
    return decode;
}

std::optional<CameraRecord> VideoImage::ReadCameraRecord(const std::string& path) {
    const auto reader = VideoReader::Open(path, VideoReader::Clock::now() + kTimePerFile);
    if (!reader)
        return std::nullopt;
    CameraRecord record = reader->GetFacts().camera;
    record.duration = DurationText(reader->GetFacts().durationSeconds);
    record.codec = CodecText(reader->GetFacts().codec);
    return record;
}

std::string VideoImage::DurationText(double seconds) {
    // Rounding comes before the split into minutes, so 59.6 seconds reads "1:00" and not "0:60".
    // Negative lengths read "0:00".
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}
