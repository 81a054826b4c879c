#pragma once

#include "pictures/imaging/DecodedImage.h"
#include "pictures/video/VideoReader.h"

#include <chrono>
#include <memory>
#include <string>

// A video as a picture: its size as shown (the stream's rotation applied) and one
// representative frame, read through VideoReader. The first frame is taken unless it is blank
// (black, white or one colour: the spread of its brightness is under kBlankSpread), when the
// frames at a tenth, a quarter and half of the video are tried in turn, and the one with the
// most spread is kept if all are blank. The frame is scaled by swscale straight to the size
// asked for. The file is opened for each decode, never kept open; a file that is not read by
// kTimePerFile gives no frame. A video whose sample table runs past the end of the file is
// shown but gets no thumbnails, as a picture cut short.
class VideoImage final : public DecodedImage {
public:
    static constexpr std::chrono::seconds kTimePerFile{10};
    // The standard deviation of a frame's brightness (0 to 255) under which it is blank.
    static constexpr double kBlankSpread = 10;

    // An invalid image when the file is no video FFmpeg can read.
    static std::unique_ptr<VideoImage> Open(const std::string& path);
    const VideoReader::Facts& GetFacts() const { return m_facts; }
    // What the container says of the video for Image Information, with its length and codec;
    // nullopt when it is no video FFmpeg can read.
    static std::optional<CameraRecord> ReadCameraRecord(const std::string& path);
    // "0:12", "1:02:03".
    static std::string DurationText(double seconds);

protected:
    std::optional<Decode> DecodeCovering(int minWidth, int minHeight) override;

private:
    VideoImage(std::string path, VideoReader::Facts facts);

    std::string m_path;
    VideoReader::Facts m_facts;
};
