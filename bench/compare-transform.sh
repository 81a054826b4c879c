#!/usr/bin/env bash
# Times Vel's lossless 90-degree turn of a 6000 x 4000 JPEG against `jpegtran -rotate 90 -perfect`
# on the same file, in one run, and prints the ratio (Vel / jpegtran; near 1 is the goal).
# Vel's figure includes reading the file and replacing it through a flushed temporary copy;
# jpegtran's includes starting the process, reading the file and writing its output.
#   bench/compare-transform.sh [BUILD_DIR]      (RUNS=n sets the number of jpegtran runs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-10}
if [ ! -x "$build/bench/TransformBench" ]; then
    cmake -S . -B "$build" -G Ninja >/dev/null
    cmake --build "$build" --target TransformBench >/dev/null
fi
command -v jpegtran >/dev/null || { echo "jpegtran is missing (apt-get install libjpeg-turbo-progs)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/TransformBench" --write-fixture "$work/picture.jpg"

jpegtran -perfect -rotate 90 -outfile "$work/warm.jpg" "$work/picture.jpg"
start=$(date +%s%N)
for _ in $(seq "$runs"); do
    jpegtran -perfect -rotate 90 -outfile "$work/turned.jpg" "$work/picture.jpg"
done
end=$(date +%s%N)
jpegtran_ms=$(awk -v t=$((end - start)) -v n="$runs" 'BEGIN { printf "%.2f", t / n / 1e6 }')

vel_ms=$(VEL_TRANSFORM_JPEG="$work/picture.jpg" "$build/bench/TransformBench" \
    --benchmark_filter='^BM_Rotate90File' --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"BM_Rotate90File/ { printf "%.2f", $3 }')

echo "6000 x 4000 JPEG, 90-degree lossless turn"
echo "  Vel (LosslessTransform): ${vel_ms} ms"
echo "  jpegtran -perfect:       ${jpegtran_ms} ms"
awk -v v="$vel_ms" -v j="$jpegtran_ms" 'BEGIN { printf "  ratio Vel / jpegtran:    %.2f\n", v / j }'
