#!/usr/bin/env bash
# Cold thumbnails (both sizes, as a scan makes them) of one camera-sized picture (4000 x 3000,
# 12 MP) of each kind beside JPEG and GIF, on one pinned core, against the floor: the format's own
# command-line decoder alone, writing to a file in /dev/shm. Where the decoder can decode at a
# reduced size (libwebp scales a lossy WebP while it decodes) the floor is that reduced decode and
# the target is at most 1.3 x it; where it cannot, the floor is the full decode plus netpbm's
# pamscale of the decoded picture to 400 pixels, and the target is at most 1.1 x it.
# vipsthumbnail and ImageMagick, when installed and able to read the format, must be slower.
# The pictures are made from one generated photograph with each format's own encoder (cwebp,
# heif-enc, cjxl) at their usual settings. A camera RAW (a 24 MP DNG carrying the camera's JPEG at
# full size) is measured against taking that JPEG out with exiftool and decoding it with djpeg at
# the scale that covers 400 pixels: the floor of any thumbnail from the preview; the target is at
# most 1.2 x it.
#
#   bench/compare-formats.sh [BUILD_DIR [CORE [RUNS]]]
# Prints one line per picture and one per target; exits 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
core=${2:-$(($(nproc) - 1))}
runs=${3:-9}
for tool in taskset pngtopnm pamscale cwebp dwebp heif-enc heif-convert cjxl djxl exiftool djpeg; do
    command -v "$tool" >/dev/null || {
        echo "bench/compare-formats.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    }
done
cmake --build "$build" --target MakeCorpus VelThumbnails >/dev/null
bin=$build/bench
vips=$(command -v vipsthumbnail || true)
magick=""
if command -v magick >/dev/null; then
    magick="magick"
elif [ -x /usr/bin/convert ]; then
    magick=/usr/bin/convert
fi

shm=/dev/shm
[ -d "$shm" ] || shm=${TMPDIR:-/tmp}
work=$(mktemp -d "$shm/vel-formats-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bin/MakeCorpus" png "$work/camera.png" 4000 3000 31
pngtopnm "$work/camera.png" >"$work/camera.ppm"
cwebp -quiet -q 90 "$work/camera.png" -o "$work/camera.webp"
cwebp -quiet -lossless "$work/camera.png" -o "$work/camera-lossless.webp"
heif-enc -q 90 "$work/camera.png" -o "$work/camera.heic" >/dev/null
heif-enc -A -q 90 "$work/camera.png" -o "$work/camera.avif" >/dev/null
cjxl "$work/camera.png" "$work/camera.jxl" -d 1 >/dev/null 2>&1
"$bin/MakeCorpus" dng "$work/camera.dng" 6000 4000 31

. bench/compare-common.sh

# The median wall time in microseconds of RUNS runs of the command on the pinned core, after one
# run that fills the page cache. PREPARE, when set, runs untimed before each run.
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

echo "Cold thumbnails of 12 MP pictures (100 and 400 pixels wide), core $core, $runs runs, medians"
printf '  %-22s %9s %9s %9s %9s %9s %9s %9s\n' picture "Vel ms" "floor ms" "vips ms" "IM ms" \
    "Vel/floor" "vips/Vel" "IM/Vel"
scale=$(timed "" pamscale -width 400 "$work/camera.ppm")
single=$work/single
mkdir -p "$single"
# NAME FILE LIMIT FLOOR-COMMAND...: the floor command decodes FILE; a LIMIT of 1.1 adds the scaling.
measure() {
    local name=$1 file=$2 limit=$3
    shift 3
    ln -f "$file" "$single/$(basename "$file")"
    local vel floor vipst="" magickt="" out=$work/out
    vel=$(timed "rm -rf '$single/THUMB100' '$single/THUMB400'" \
        "$bin/VelThumbnails" "$single/$(basename "$file")")
    floor=$(timed "" "$@")
    [ "$limit" != 1.1 ] || floor=$((floor + scale))
    [ -z "$vips" ] || vipst=$(timed "" bash -c "'$vips' '$file' -s 400x400 -o '$out-v400.jpg[Q=100]' &&
        '$vips' '$out-v400.jpg' -s 100x100 -o '$out-v100.jpg[Q=100]'") || vipst=""
    [ -z "$magick" ] || magickt=$(timed "" "$magick" "$file" -thumbnail 400x -quality 100 \
        -write "$out-m400.jpg" -thumbnail 100x "$out-m100.jpg") || magickt=""
    rm -f "$single/$(basename "$file")"
    rm -rf "$single/THUMB100" "$single/THUMB400"
    printf '  %-22s %9s %9s %9s %9s %9s %9s %9s\n' "$name" "$(ms "$vel")" "$(ms "$floor")" \
        "$([ -n "$vipst" ] && ms "$vipst" || echo -)" "$([ -n "$magickt" ] && ms "$magickt" || echo -)" \
        "$(ratio "$vel" "$floor")" "$([ -n "$vipst" ] && ratio "$vipst" "$vel" || echo -)" \
        "$([ -n "$magickt" ] && ratio "$magickt" "$vel" || echo -)"
    local what="full decode + scaling"
    [ "$limit" = 1.1 ] || what="reduced decode"
    target "$name: Vel / $what" "$(ratio "$vel" "$floor")" "$limit" max
    [ -z "$vipst" ] || target "$name: vipsthumbnail / Vel" "$(ratio "$vipst" "$vel")" 1 min
    [ -z "$magickt" ] || target "$name: ImageMagick / Vel" "$(ratio "$magickt" "$vel")" 1 min
}
measure "PNG" "$work/camera.png" 1.1 bash -c "pngtopnm '$work/camera.png' >'$work/floor.ppm'"
measure "WebP (lossy)" "$work/camera.webp" 1.3 dwebp "$work/camera.webp" -resize 400 300 -ppm \
    -o "$work/floor.ppm"
measure "WebP (lossless)" "$work/camera-lossless.webp" 1.1 dwebp "$work/camera-lossless.webp" -ppm \
    -o "$work/floor.ppm"
measure "HEIC" "$work/camera.heic" 1.1 heif-convert "$work/camera.heic" "$work/floor.y4m"
measure "AVIF" "$work/camera.avif" 1.1 heif-convert "$work/camera.avif" "$work/floor.y4m"
measure "JPEG XL" "$work/camera.jxl" 1.1 djxl "$work/camera.jxl" "$work/floor.ppm"
measure "RAW (DNG, its JPEG)" "$work/camera.dng" 1.2 bash -c \
    "exiftool -b -PreviewImage '$work/camera.dng' >'$work/preview.jpg' &&
     djpeg -scale 1/8 '$work/preview.jpg' >'$work/floor.ppm'"
echo "  (pamscale to 400 pixels: $(ms "$scale") ms, counted in the full-decode floors)"
[ "$missed" -eq 0 ]
