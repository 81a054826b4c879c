#include "support/VideoFixtures.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace fixtures {

namespace {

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
    if (spec.blackSeconds > 0) {
        argv.insert(argv.end(), {"-f", "lavfi", "-i",
                                 "color=black:s=" + size + ":r=25:d=" + Number(spec.blackSeconds)});
        filter = "[0][1]concat=n=2:v=1,format=yuv420p[v]";
    }
    argv.insert(argv.end(), {"-f", "lavfi", "-i", halves, "-filter_complex", filter, "-map", "[v]",
                             "-c:v", spec.encoder});
    if (spec.encoder == "libx265")
        argv.insert(argv.end(), {"-x265-params", "log-level=none", "-tag:v", "hvc1"});
    if (spec.indexFirst && path.find(".mkv") == std::string::npos &&
        path.find(".webm") == std::string::npos && path.find(".avi") == std::string::npos &&
        path.find(".ts") == std::string::npos)
        argv.insert(argv.end(), {"-movflags", "+faststart"});
    argv.insert(argv.end(), spec.extra.begin(), spec.extra.end());
    argv.push_back(path);
    const auto made = ChildProcess::Run(argv);
    ASSERT_TRUE(made.Succeeded()) << made.Describe();
    if (spec.rotation != 0) {
        const auto turned = ChildProcess::Run({EXIFTOOL_PATH, "-q", "-overwrite_original",
                                               "-Rotation=" + std::to_string(spec.rotation), path});
        ASSERT_TRUE(turned.Succeeded()) << turned.Describe();
    }
}

bool HasVideoEncoder(const std::string& encoder) {
    const auto listed = ChildProcess::Run({FFMPEG_PATH, "-hide_banner", "-encoders"});
    return listed.Succeeded() && listed.output.find(" " + encoder + " ") != std::string::npos;
}

} // namespace fixtures
