#!/usr/bin/env bash
# The fuzz targets as a test: each target of a fuzz build runs every committed input once (its
# seed corpus, its own regressions in tests/fuzz/regressions/<target>/ and the files of
# tests/core/regressions/), then RUNS inputs mutated from them with a fixed seed, all targets at
# once. The same code gives the same answer every time; discovery is scripts/fuzz.sh's.
# New inputs go to a scratch corpus, never into the committed ones; a failure leaves its input as
# BUILD/fuzz-replay/<target>/crash-* (or leak-*, timeout-*) and fails.
# Usage: tests/fuzz/replay.sh [BUILD [RUNS [TARGET...]]]   (defaults: build-fuzz, 5000, all)
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/fuzz/targets.sh
fuzz_arguments "$@"
runs="${second:-5000}"
pids=()
for target in "${targets[@]}"; do
    out="$build/fuzz-replay/$target"
    rm -rf "$out"
    mkdir -p "$out/corpus"
    inputs=("tests/fuzz/corpus/$target" tests/core/regressions)
    [ -d "tests/fuzz/regressions/$target" ] && inputs+=("tests/fuzz/regressions/$target")
    # A timeout far above any input's time: a loaded machine must not turn into a failure. The
    # memory bound leaves room for libpng's allocation of a text chunk as long as the file claims
    # (up to 2 GB; tests/fuzz/regressions/png_image/png-text-chunk-claiming-two-gigabytes-...).
    "$build/tests/fuzz/fuzz_$target" -seed=1 -runs="$runs" -rss_limit_mb=4096 -timeout=120 \
        -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "${inputs[@]}" \
        >"$out/log" 2>&1 &
    pids+=($!)
done
passed() { echo "fuzz_$1: the committed inputs and $runs more (seed 1), no failure"; }
fuzz_wait_all fuzz-replay passed
