#pragma once

#include "pictures/imaging/RgbImage.h"
#include "pictures/metadata/CameraRecord.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// One video file opened through FFmpeg's libraries (libavformat, libavcodec, libswscale): its
// first video stream's size, turn, length and codec, the camera's record where the container
// keeps one, and frames scaled to RGB. Every read gives up at the deadline (FFmpeg's interrupt
// callback and the decode loop both look at it), so a hostile or cut file cannot hold a worker;
// nothing FFmpeg says is printed. Only the demuxer of the container the file's head names reads
// it, and it may open no other file. The file is open while the reader lives.
class VideoReader {
public:
    using Clock = std::chrono::steady_clock;

    struct Facts {
        // As stored, before the turn, with non-square pixels widened to square ones.
        int width = 0;
        int height = 0;
        // How far the stream must be turned clockwise to be shown: 0, 90, 180 or 270.
        int rotation = 0;
        double durationSeconds = 0;
        std::string codec; // FFmpeg's short name: "h264", "hevc", "vp9" ...
        // The sample table names more bytes than the file has: it was cut short.
        bool cutShort = false;
        CameraRecord camera;
    };

    // nullptr when the file cannot be opened, holds no video stream or is not read by the
    // deadline.
    static std::unique_ptr<VideoReader> Open(const std::string& path, Clock::time_point deadline);
    // A tag of the container's own metadata (a QuickTime key such as
    // "com.apple.quicktime.content.identifier"), read with the container's index alone, no stream
    // looked into; nullopt when the file has none or cannot be opened by the deadline.
    static std::optional<std::string>
    ReadContainerTag(const std::string& path, const std::string& key, Clock::time_point deadline);
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    const Facts& GetFacts() const { return m_facts; }
    // The first frame shown at or after the time (from the key frame before it), scaled to
    // width x height as stored; nullopt when none is decoded by the deadline or the frame would
    // be larger than maxPixels.
    std::optional<RgbImage> FrameAt(double seconds, int width, int height, std::int64_t maxPixels);

private:
    explicit VideoReader(Clock::time_point deadline);
    // The file opened by the demuxer its head names, its streams not yet looked into.
    static std::unique_ptr<VideoReader> OpenContainer(const std::string& path,
                                                      Clock::time_point deadline);
    bool OpenDecoder(std::int64_t maxPixels);
    bool PastDeadline() const { return Clock::now() >= m_deadline; }
    std::optional<RgbImage> Scaled(const AVFrame& frame, int width, int height);
    static int Interrupt(void* reader);

    struct Deleters {
        void operator()(AVFormatContext* context) const;
        void operator()(AVCodecContext* context) const;
        void operator()(AVFrame* frame) const;
        void operator()(AVPacket* packet) const;
        void operator()(SwsContext* context) const;
    };

    Clock::time_point m_deadline;
    std::unique_ptr<AVFormatContext, Deleters> m_format;
    std::unique_ptr<AVCodecContext, Deleters> m_decoder;
    std::unique_ptr<AVFrame, Deleters> m_frame;
    std::unique_ptr<AVPacket, Deleters> m_packet;
    std::unique_ptr<SwsContext, Deleters> m_scaler;
    int m_stream = -1;
    bool m_read = false; // frames were read since the file was opened
    Facts m_facts;
};
