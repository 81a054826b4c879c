#!/usr/bin/env bash
# Cold thumbnails (both sizes, as a scan makes them) of a phone's 1080p H.264 video and 4K HEVC
# video, each 10 seconds recorded portrait (a quarter turn in the track header), on one pinned
# core, against FFmpeg extracting one frame scaled to 400 pixels (`ffmpeg -frames:v 1`, the floor;
# target at most 1.1 x it) and ffmpegthumbnailer at 400 pixels when it is installed (target: no
# slower). The videos are made by the ffmpeg command from its moving test pattern.
#
#   bench/compare-videos.sh [BUILD_DIR [CORE [RUNS]]]
# Prints one line per video and one per target; exits 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
core=${2:-$(($(nproc) - 1))}
runs=${3:-9}
for tool in taskset ffmpeg exiftool; do
    command -v "$tool" >/dev/null || {
        echo "bench/compare-videos.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    }
done
cmake --build "$build" --target VelThumbnails >/dev/null
bin=$build/bench
thumbnailer=$(command -v ffmpegthumbnailer || true)

shm=/dev/shm
[ -d "$shm" ] || shm=${TMPDIR:-/tmp}
work=$(mktemp -d "$shm/vel-videos-XXXXXX")
trap 'rm -rf "$work"' EXIT
# SIZE ENCODER FILE: ten seconds at 30 frames a second, a key frame a second, turned as a phone
# held upright turns it.
make_video() {
    ffmpeg -v error -y -f lavfi -i "testsrc2=s=$1:r=30:d=10" -c:v "$2" -preset veryfast \
        -g 30 -pix_fmt yuv420p -movflags +faststart $([ "$2" = libx265 ] && echo -x265-params \
        log-level=none -tag:v hvc1) "$3"
    exiftool -q -overwrite_original -Rotation=90 "$3"
}
make_video 1920x1080 libx264 "$work/phone-1080p.mp4"
make_video 3840x2160 libx265 "$work/phone-4k.mov"

. bench/compare-common.sh

timed() { # PREPARE COMMAND...
    local prepare=$1
    shift
    [ -z "$prepare" ] || eval "$prepare"
    taskset -c "$core" "$@" >/dev/null 2>&1 || return 1
    for _ in $(seq "$runs"); do
        [ -z "$prepare" ] || eval "$prepare"
        local start end
        start=$(now_us)
        taskset -c "$core" "$@" >/dev/null 2>&1
        end=$(now_us)
        echo $((end - start))
    done | median
}

echo "Cold thumbnails of phone videos (100 and 400 pixels wide), core $core, $runs runs, medians"
printf '  %-22s %9s %9s %9s %9s %9s\n' video "Vel ms" "ffmpeg ms" "fft ms" "Vel/ffmpeg" "fft/Vel"
single=$work/single
mkdir -p "$single"
measure() { # NAME FILE
    local name=$1 file=$2 vel floor fft="" out=$work/out
    ln -f "$file" "$single/$(basename "$file")"
    vel=$(timed "rm -rf '$single/THUMB100' '$single/THUMB400'" \
        "$bin/VelThumbnails" "$single/$(basename "$file")")
    floor=$(timed "" ffmpeg -v error -y -threads 1 -i "$file" -frames:v 1 -vf scale=400:-2 \
        "$out-f400.jpg")
    [ -z "$thumbnailer" ] || fft=$(timed "" "$thumbnailer" -i "$file" -s 400 -o "$out-t400.jpg") ||
        fft=""
    rm -f "$single/$(basename "$file")"
    rm -rf "$single/THUMB100" "$single/THUMB400"
    printf '  %-22s %9s %9s %9s %9s %9s\n' "$name" "$(ms "$vel")" "$(ms "$floor")" \
        "$([ -n "$fft" ] && ms "$fft" || echo -)" "$(ratio "$vel" "$floor")" \
        "$([ -n "$fft" ] && ratio "$fft" "$vel" || echo -)"
    target "$name: Vel / ffmpeg one frame" "$(ratio "$vel" "$floor")" 1.1 max
    [ -z "$fft" ] || target "$name: ffmpegthumbnailer / Vel" "$(ratio "$fft" "$vel")" 1 min
}
measure "1080p H.264" "$work/phone-1080p.mp4"
measure "4K HEVC" "$work/phone-4k.mov"
[ -n "$thumbnailer" ] || echo "  (ffmpegthumbnailer is not installed: its column is skipped)"
[ "$missed" -eq 0 ]
