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
# Motion Photos in Google's layout (the JPEG seed with an XMP segment naming the video's length,
# the video after it; one length wrong) and in Samsung's (the video after its mark).
motion=tests/fuzz/corpus/motion_photo
mkdir -p "$motion"
# The thumbnail target's seeds start with a byte of their own.
jpeg=$(mktemp)
trap 'rm -f "$jpeg"' EXIT
tail -c +2 tests/fuzz/corpus/image_thumbnail/jpeg-420 >"$jpeg"
google_motion_photo() { # LENGTH OUT
    local xmp="<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\" xmlns:Container=\"http://ns.google.com/photos/1.0/container/\" xmlns:Item=\"http://ns.google.com/photos/1.0/container/item/\" GCamera:MotionPhoto=\"1\"><Container:Directory><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Mime=\"image/jpeg\" Item:Semantic=\"Primary\" Item:Length=\"0\"/></rdf:li><rdf:li rdf:parseType=\"Resource\"><Container:Item Item:Mime=\"video/mp4\" Item:Semantic=\"MotionPhoto\" Item:Length=\"$1\"/></rdf:li></rdf:Seq></Container:Directory></rdf:Description></rdf:RDF></x:xmpmeta>"
    local segment=$((2 + 29 + ${#xmp}))
    {
        head -c 2 "$jpeg"
        printf "\\xff\\xe1\\x$(printf %02x $((segment >> 8)))\\x$(printf %02x $((segment & 255)))"
        printf 'http://ns.adobe.com/xap/1.0/\0'
        printf '%s' "$xmp"
        tail -c +3 "$jpeg"
        cat "$video/h264.mp4"
    } >"$2"
}
video_length=$(stat -c %s "$video/h264.mp4")
google_motion_photo "$video_length" "$motion/google"
google_motion_photo $((video_length + 5)) "$motion/google-length-wrong"
{ cat "$jpeg"; printf 'MotionPhoto_Data'; cat "$video/h264.mp4"; printf 'SEFH\0\0\0\0SEFT'; } \
    >"$motion/samsung"
