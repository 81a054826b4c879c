/*
 * Builds media files for tests, partly by running external commands and partly by joining bytes by
 * hand. WriteVideo turns a VideoSpec into one ffmpeg command line and then has exiftool set the
 * rotation on the finished file. WriteLivePhoto goes through WriteVideo for its moving half, while
 * WriteMotionPhoto takes finished JPEG and MP4 bytes and runs no command. A failed command
 * surfaces as a gtest assertion inside WriteVideo.
 */
#include "support/VideoFixtures.h"

#include "support/ChildProcess.h"
#include "support/Fixtures.h"
#include "support/TiffFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace fixtures {

namespace {

// %g drops trailing zeros and keeps six significant digits, so 2.0 becomes "2" and 0.25 stays
// "0.25" in the filter text.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

void WriteVideo(const std::string& path, const VideoSpec& spec) {
    const std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
    const std::string halves = "color=red:s=" + size + ":r=25:d=" + Number(spec.seconds) +
                               ",drawbox=x=0:y=0:w=" + std::to_string(spec.width / 2) +
                               ":h=" + std::to_string(spec.height) + ":color=blue:t=fill";
    std::vector<std::string> argv = {FFMPEG_PATH, "-v", "error", "-y"};
    std::string filter = "[0]format=yuv420p[v]";
    // The black clip is added first, which makes it input 0 and the picture input 1; concat then
    // plays them in that order. Without it the picture is input 0 and just changes its pixel
    // format.
    if (spec.blackSeconds > 0) {
        argv.insert(argv.end(), {"-f", "lavfi", "-i",
                                 "color=black:s=" + size + ":r=25:d=" + Number(spec.blackSeconds)});
        filter = "[0][1]concat=n=2:v=1,format=yuv420p[v]";
    }
    argv.insert(argv.end(), {"-f", "lavfi", "-i", halves, "-filter_complex", filter, "-map", "[v]",
                             "-c:v", spec.encoder});
    // x265 logs through its own logger, which -v does not silence; hvc1 is the tag Apple's players
    // expect for HEVC.
    if (spec.encoder == "libx265")
        argv.insert(argv.end(), {"-x265-params", "log-level=none", "-tag:v", "hvc1"});
    if (spec.indexFirst && path.find(".mkv") == std::string::npos &&
        path.find(".webm") == std::string::npos && path.find(".avi") == std::string::npos &&
        path.find(".ts") == std::string::npos)
        argv.insert(argv.end(), {"-movflags", "+faststart"});
    // ffmpeg applies output options to the file name after them, so the extras go in before the
    // path, which must stay last.
    argv.insert(argv.end(), spec.extra.begin(), spec.extra.end());
    argv.push_back(path);
    const auto made = ChildProcess::Run(argv);
    // A failed ASSERT returns from this function alone: the rotation is skipped, but the caller
    // runs on.
    ASSERT_TRUE(made.Succeeded()) << made.Describe();
    if (spec.rotation != 0) {
        const auto turned = ChildProcess::Run({EXIFTOOL_PATH, "-q", "-overwrite_original",
                                               "-Rotation=" + std::to_string(spec.rotation), path});
        ASSERT_TRUE(turned.Succeeded()) << turned.Describe();
    }
}

void WriteMotionPhoto(const std::string& path, const std::vector<std::uint8_t>& jpeg,
                      const std::vector<std::uint8_t>& mp4, std::size_t statedLength) {
    // A statedLength other than 0 goes into the XMP as given, so it can disagree with the bytes
    // really appended.
    const std::string length = std::to_string(statedLength ? statedLength : mp4.size());
    const std::string xmp =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\" "
        "xmlns:Container=\"http://ns.google.com/photos/1.0/container/\" "
        "xmlns:Item=\"http://ns.google.com/photos/1.0/container/item/\" "
        "GCamera:MotionPhoto=\"1\" GCamera:MotionPhotoVersion=\"1\" "
        "GCamera:MotionPhotoPresentationTimestampUs=\"0\"><Container:Directory><rdf:Seq>"
        "<rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Mime=\"image/jpeg\" "
        "Item:Semantic=\"Primary\" Item:Length=\"0\" Item:Padding=\"0\"/></rdf:li>"
        "<rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Mime=\"video/mp4\" "
        "Item:Semantic=\"MotionPhoto\" Item:Length=\"" +
        length +
        "\" Item:Padding=\"0\"/></rdf:li></rdf:Seq></Container:Directory>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>";
    // The count of 29 is 28 characters plus the NUL that ends the XMP signature; built without a
    // count, the string would stop before that NUL.
    const std::string signature("http://ns.adobe.com/xap/1.0/\0", 29);
    // The segment length counts its own two bytes but not the FF E1 marker, high byte first: a
    // packet of 900 bytes gives 2 + 29 + 900 = 931, written as 03 A3. The sum has to fit in 16
    // bits.
    const std::size_t segment = 2 + signature.size() + xmp.size();
    // The two-byte start marker must stay in front, so the JPEG needs at least two bytes; the new
    // segment goes between it and the rest.
    std::vector<std::uint8_t> bytes(jpeg.begin(), jpeg.begin() + 2);
    bytes.insert(bytes.end(), {0xFF, 0xE1, static_cast<std::uint8_t>(segment >> 8),
                               static_cast<std::uint8_t>(segment & 0xFF)});
    bytes.insert(bytes.end(), signature.begin(), signature.end());
    bytes.insert(bytes.end(), xmp.begin(), xmp.end());
    bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
    bytes.insert(bytes.end(), mp4.begin(), mp4.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The spaces around the name keep "libx264" from matching "libx264rgb". A listing that fails
// counts as not having the encoder.
bool HasVideoEncoder(const std::string& encoder) {
    const auto listed = ChildProcess::Run({FFMPEG_PATH, "-hide_banner", "-encoders"});
    return listed.Succeeded() && listed.output.find(" " + encoder + " ") != std::string::npos;
}

void WriteLivePhoto(const std::string& stillPath, const std::string& videoPath,
                    const std::string& stillIdentifier, const std::string& videoIdentifier) {
    WriteFile(stillPath,
              WithExif(EncodeJpeg(MakePattern(64, 48)), AppleMakerNoteExif(stillIdentifier)));
    VideoSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.seconds = 1;
    // An empty videoIdentifier leaves the metadata out, which gives a video that names no still.
    if (!videoIdentifier.empty())
        spec.extra = {"-movflags", "use_metadata_tags", "-metadata",
                      "com.apple.quicktime.content.identifier=" + videoIdentifier};
    WriteVideo(videoPath, spec);
}

} // namespace fixtures
