#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small videos made by the ffmpeg command for the tests: its test sources through its own
// encoders, the turn written into the track header by exiftool, as a phone records portrait
// video.
namespace fixtures {

struct VideoSpec {
    int width = 320;
    int height = 240;
    double seconds = 2;
    // An encoder of the ffmpeg command: "libx264", "libx265", "libvpx-vp9", "mpeg4" ...
    std::string encoder = "libx264";
    // Blank (black) seconds before the picture starts.
    double blackSeconds = 0;
    // Clockwise quarter turns the player must apply: 0, 90, 180 or 270.
    int rotation = 0;
    // With its index at the front, so a cut copy keeps its sample table.
    bool indexFirst = true;
    // Further muxer options, e.g. {"-metadata", "creation_time=..."}.
    std::vector<std::string> extra;
};

// The picture of every frame: the left half blue, the right half red, so a turn is seen in the
// pixels. The container is the path's extension's. Fails the test when ffmpeg fails.
void WriteVideo(const std::string& path, const VideoSpec& spec = {});
// A Motion Photo as Google's layout describes it: the still's JPEG with an XMP packet naming
// GCamera:MotionPhoto and a Container directory of the primary picture and a MotionPhoto item of
// the video's length (statedLength when it is not 0), then the video's bytes at the end.
void WriteMotionPhoto(const std::string& path, const std::vector<std::uint8_t>& jpeg,
                      const std::vector<std::uint8_t>& mp4, std::size_t statedLength = 0);
// A Live Photo's two files: a JPEG still with Apple's maker note (AppleMakerNoteExif) and a
// QuickTime video whose Keys hold com.apple.quicktime.content.identifier (ffmpeg -movflags
// use_metadata_tags).
void WriteLivePhoto(const std::string& stillPath, const std::string& videoPath,
                    const std::string& stillIdentifier, const std::string& videoIdentifier);
// Whether the ffmpeg command has the encoder.
bool HasVideoEncoder(const std::string& encoder);

} // namespace fixtures
