#!/usr/bin/env bash
# Rewrites the committed seed corpora from tests/fuzz/MakeSeeds.cpp, built in the fuzz build.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-fuzz}"
cmake --build "$build" --target vel_fuzz_seeds
rm -rf tests/fuzz/corpus
# The seed writer is built with the sanitizers; x265, through which it writes the HEIC seeds, keeps
# allocations for the life of the process.
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
    "$build/tests/fuzz/vel_fuzz_seeds" tests/fuzz/corpus
# The video seeds come from the ffmpeg command, as the tests' videos do: tiny H.264 and HEVC
# clips in each container, one with a turn in its track header.
video=tests/fuzz/corpus/video_image
mkdir -p "$video"
source="color=red:s=48x32:r=10:d=0.3,drawbox=w=24:h=32:color=blue:t=fill,format=yuv420p"
make_video() {
    ffmpeg -v error -y -f lavfi -i "$source" "$@"
}
make_video -c:v libx264 -movflags +faststart "$video/h264.mp4"
make_video -c:v libx264 "$video/h264-index-last.mp4"
make_video -c:v libx265 -x265-params log-level=none -tag:v hvc1 "$video/hevc.mov"
make_video -c:v libx264 -metadata:s:v:0 rotate=90 "$video/h264-turned.mov"
make_video -c:v libvpx-vp9 "$video/vp9.webm"
make_video -c:v libx264 "$video/h264.mkv"
make_video -c:v mpeg4 "$video/mpeg4.avi"
make_video -c:v libx264 "$video/h264.m2ts"
