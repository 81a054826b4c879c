#!/usr/bin/env bash
# Opening a catalogue in the real window (the whole program, `vel DIR`, on the offscreen
# platform: GuiOpenBench), timed from the command:
#   1. a folder of 2,000 cold camera JPEGs (4000 x 3000, no thumbnails yet; half of them
#      progressive, jpegtran's transcodes with libjpeg's scan script): the window with every item
#      shown, every thumbnail of the first screen drawn, every thumbnail done against a cold
#      `velcat update` of the same folder (run in turn with it, on all cores both), the window's
#      peak memory and its CPU seconds against velcat's, and the worst step of scrolling a page
#      every 50 ms while the thumbnails are made;
#   2. a folder of 100,000 pictures whose thumbnails are fresh: the warm open (the window with
#      every item shown, and its first screen drawn), a warm `velcat update`, and the memory the
#      window holds;
#   and in both, how long the window takes to show a picture another program copies into the
#      folder (listed, and its thumbnail drawn) and to let it go once removed (at most 2 s).
# The first screen's target is 0.5 s plus the floor (`djpeg -scale 1/8` of one of the pictures)
# of the pictures on it, divided by the number of cores.
#
#   bench/compare-open.sh [BUILD_DIR [RUNS]]
# RUNS: runs of each figure, default 3; medians. WORK: where the pictures go, default a new
# temporary directory, removed after. Prints one line per figure and one per target; exits 1
# when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
for tool in djpeg jpegtran; do
    command -v "$tool" >/dev/null || { echo "bench/compare-open.sh: $tool is missing" >&2; exit 1; }
done
cmake --build "$build" --target velcat MakeCorpus MakeLinks GuiOpenBench >/dev/null
bin=$build/bench
velcat=$build/cli/velcat
cores=$(nproc)

work=${WORK:-$(mktemp -d "${TMPDIR:-/tmp}/vel-open-XXXXXX")}
mkdir -p "$work"
[ -n "${WORK:-}" ] || trap 'rm -rf "$work"' EXIT
# The program keeps settings and recent files: never the user's.
home=$work/home
mkdir -p "$home"
run_window() { # DIR: prints GuiOpenBench's lines
    env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen \
        VEL_BENCH_START_US="${EPOCHREALTIME/./}" "$bin/GuiOpenBench" "$1" 2>/dev/null | grep '='
}

. bench/compare-common.sh
# The median of one name=value field over the runs' outputs in FILE.
field() { awk -F= -v k="$2" '$1 == k { print $2 }' "$1" | median; }

# --- 1. 2,000 cold camera JPEGs ---------------------------------------------------------------
echo "Opening 2,000 cold camera JPEGs (4000 x 3000) in the window, $cores cores"
cold=$work/cold
mkdir -p "$cold" "$work/sources"
for seed in 1 2 3 4; do
    "$bin/MakeCorpus" jpeg "$work/sources/camera-$seed.jpg" 4000 3000 "$seed" 90 &
done
wait
for seed in 3 4; do
    jpegtran -progressive -outfile "$work/sources/progressive.jpg" "$work/sources/camera-$seed.jpg"
    mv "$work/sources/progressive.jpg" "$work/sources/camera-$seed.jpg"
done
for seed in 1 2 3 4; do
    # Names interleave the four pictures, so every screen holds each of them.
    for i in $(seq "$((seed - 1))" 4 1999); do
        ln -f "$work/sources/camera-$seed.jpg" "$cold/IMG_$(printf %04d "$i").jpg"
    done
done
floor=$(for _ in 1 2 3 4 5; do
    start=$(now_us)
    djpeg -scale 1/8 -outfile /dev/null "$work/sources/camera-1.jpg"
    end=$(now_us)
    echo $((end - start))
done | median)
rm -f "$work/window" "$work/velcat" "$work/window-cpu" "$work/velcat-cpu"
# `time` gives the user and system seconds of the window and of velcat, children included.
TIMEFORMAT='%U %S'
# One warm-up round, then RUNS rounds of one window and one velcat update, in turn.
for round in $(seq 0 "$runs"); do
    rm -rf "$cold/THUMB100" "$cold/THUMB400" "$cold/pictures.xml"
    if [ "$round" -eq 0 ]; then
        run_window "$cold" >/dev/null
    else
        { time run_window "$cold" >>"$work/window"; } 2>>"$work/window-cpu"
    fi
    rm -rf "$cold/THUMB100" "$cold/THUMB400" "$cold/pictures.xml"
    start=$(now_us)
    { time "$velcat" update "$cold" >/dev/null 2>&1; } 2>>"$work/velcat-cpu"
    end=$(now_us)
    [ "$round" -eq 0 ] || echo $((end - start)) >>"$work/velcat"
done
update=$(median <"$work/velcat")
window_cpu=$(awk '{ print $1 + $2 }' "$work/window-cpu" | median)
# The warm-up round's line is left out, as for the times.
velcat_cpu=$(tail -n +2 "$work/velcat-cpu" | awk '{ print $1 + $2 }' | median)
screen_items=$(field "$work/window" first_screen_items)
printf '  items shown %s; window with every item at %s ms; first screen (%s items) drawn at %s ms\n' \
    "$(field "$work/window" items)" "$(field "$work/window" window_ms)" "$screen_items" \
    "$(field "$work/window" first_screen_ms)"
printf '  every thumbnail at %s ms; velcat update %s ms; scrolling: worst of %s steps %s ms\n' \
    "$(field "$work/window" all_thumbnails_ms)" "$(ms "$update")" \
    "$(field "$work/window" scroll_steps)" "$(field "$work/window" worst_scroll_step_ms)"
printf '  window peak memory %s MB; CPU seconds: window %s, velcat update %s (%s x)\n' \
    "$(field "$work/window" peak_rss_mb)" "$window_cpu" "$velcat_cpu" \
    "$(ratio "$window_cpu" "$velcat_cpu")"
printf '  floor (djpeg -scale 1/8) %s ms a picture; load average now %s\n' "$(ms "$floor")" \
    "$(cut -d' ' -f1 /proc/loadavg)"
target "window with every item, ms" "$(field "$work/window" window_ms)" 500 max
target "first screen drawn, ms" "$(field "$work/window" first_screen_ms)" \
    "$(awk -v n="$screen_items" -v f="$floor" -v c="$cores" 'BEGIN { printf "%.0f", 500 + n * f / 1000 / c }')" max
target "every thumbnail / velcat update" \
    "$(ratio "$(field "$work/window" all_thumbnails_ms)" "$(ms "$update")")" 1.1 max
target "worst scroll step during the work, ms" "$(field "$work/window" worst_scroll_step_ms)" 16 max
target "window peak memory, MB" "$(field "$work/window" peak_rss_mb)" 600 max
# The peers on the same folder, as a reference beside Vel's figures, where they are installed (the
# bench never installs them): each is started on the folder with the scratch HOME, and timed until
# the freedesktop thumbnail cache it writes holds a thumbnail of every picture (at most 100 s),
# with its peak memory polled from /proc. They need a display: without DISPLAY they are skipped.
peer_window() { # NAME COMMAND: prints "seconds peak_mb thumbnails"
    local cache=$home/cache/thumbnails start pid peak=0 rss count=0 elapsed=0
    rm -rf "$cache" "$cold/THUMB100" "$cold/THUMB400" "$cold/pictures.xml"
    start=$(now_us)
    env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_DATA_HOME="$home/data" "$2" "$cold" >/dev/null 2>&1 &
    pid=$!
    while [ "$elapsed" -lt 100000000 ] && kill -0 "$pid" 2>/dev/null; do
        rss=$(awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status" 2>/dev/null || echo 0)
        [ "${rss:-0}" -le "$peak" ] || peak=$rss
        count=$(find "$cache" -name '*.png' 2>/dev/null | wc -l)
        [ "$count" -lt 2000 ] || break
        sleep 0.1
        elapsed=$(($(now_us) - start))
    done
    elapsed=$(($(now_us) - start))
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v us="$elapsed" -v mb="$peak" -v n="$count" 'BEGIN { printf "%.1f %d %d\n", us / 1e6, mb, n }'
}
for peer in gThumb:gthumb Gwenview:gwenview; do
    name=${peer%%:*}
    command=${peer#*:}
    if ! command -v "$command" >/dev/null; then
        printf '  reference: %s not installed\n' "$name"
    elif [ -z "${DISPLAY:-}" ]; then
        printf '  reference: %s installed, but no DISPLAY to run it on: skipped\n' "$name"
    else
        read -r seconds peak count < <(peer_window "$name" "$command")
        printf '  reference: %s, %s of 2,000 thumbnails in %s s, peak memory %s MB\n' "$name" \
            "$count" "$seconds" "$peak"
    fi
done
follow_line() { # FILE
    printf '  a picture copied in by another program: listed at %s ms, its thumbnail at %s ms; removed: gone at %s ms\n' \
        "$(field "$1" follow_add_ms)" "$(field "$1" follow_thumbnail_ms)" "$(field "$1" follow_remove_ms)"
}
follow_line "$work/window"
target "a picture copied in: its thumbnail in the list, ms" "$(field "$work/window" follow_thumbnail_ms)" 2000 max
target "a picture removed: gone from the list, ms" "$(field "$work/window" follow_remove_ms)" 2000 max
rm -rf "$cold"
echo

# --- 2. 100,000 pictures with fresh thumbnails -----------------------------------------------
echo "100,000 pictures whose thumbnails are fresh"
big=$work/big
one=$work/one
mkdir -p "$one"
"$bin/MakeCorpus" jpeg "$one/IMG_00000.jpg" 1600 1200 21 90
# Older than its thumbnails by a clear second, as the freshness rule asks.
touch -d '1 hour ago' "$one/IMG_00000.jpg"
"$velcat" update "$one" >/dev/null 2>&1
"$bin/MakeLinks" "$one/IMG_00000.jpg" "$big" IMG_ .jpg 100000
"$bin/MakeLinks" "$one/THUMB100/IMG_00000_THUMB100.jpg" "$big/THUMB100" IMG_ _THUMB100.jpg 100000
"$bin/MakeLinks" "$one/THUMB400/IMG_00000_THUMB400.jpg" "$big/THUMB400" IMG_ _THUMB400.jpg 100000
"$velcat" update "$big" >/dev/null 2>&1
rm -f "$work/big-window" "$work/big-velcat"
for round in $(seq 0 "$runs"); do
    start=$(now_us)
    "$velcat" update "$big" >/dev/null 2>&1
    end=$(now_us)
    if [ "$round" -gt 0 ]; then
        echo $((end - start)) >>"$work/big-velcat"
        run_window "$big" >>"$work/big-window"
    fi
done
big_update=$(median <"$work/big-velcat")
printf '  items shown %s; warm open: window with every item at %s ms, first screen drawn at %s ms\n' \
    "$(field "$work/big-window" items)" "$(field "$work/big-window" window_ms)" \
    "$(field "$work/big-window" first_screen_ms)"
printf '  warm velcat update %s ms; window memory %s MB (peak %s MB)\n' "$(ms "$big_update")" \
    "$(field "$work/big-window" rss_mb)" "$(field "$work/big-window" peak_rss_mb)"
target "warm open of 100,000, ms" "$(field "$work/big-window" first_screen_ms)" 1500 max
target "warm velcat update of 100,000, ms" "$(ms "$big_update")" 1500 max
target "window memory at 100,000, MB" "$(field "$work/big-window" peak_rss_mb)" 400 max
follow_line "$work/big-window"
target "100,000: a picture copied in, its thumbnail, ms" "$(field "$work/big-window" follow_thumbnail_ms)" 2000 max
target "100,000: a picture removed, gone, ms" "$(field "$work/big-window" follow_remove_ms)" 2000 max
[ "$missed" -eq 0 ]
