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
    # Every committed input, by name in a fixed order: libFuzzer shuffles the seeds (from the
    # fixed seed) and sorts them by size, starting from the order they came in, which for a
    # folder is the order of its entries on disk and differs from clone to clone.
    inputs=("tests/fuzz/corpus/$target" tests/core/regressions)
    [ -d "tests/fuzz/regressions/$target" ] && inputs+=("tests/fuzz/regressions/$target")
    find "${inputs[@]}" -type f | LC_ALL=C sort | paste -sd, >"$out/seeds"
    # Nothing that depends on the clock or the heap steers the mutations: the scratch corpus is
    # not read again every second (-reload=0), and the values of comparisons, among them
    # addresses that differ from run to run, are not copied into inputs (-use_cmp=0). A timeout
    # far above any input's time: a loaded machine must not turn into a failure.
    "$build/tests/fuzz/fuzz_$target" -seed=1 -runs="$runs" -reload=0 -use_cmp=0 -timeout=120 \
        -print_final_stats=1 -artifact_prefix="$out/" -seed_inputs="@$out/seeds" "$out/corpus" \
        >"$out/log" 2>&1 &
    pids+=($!)
done
passed() { echo "fuzz_$1: the committed inputs and $runs more (seed 1), no failure"; }
fuzz_wait_all fuzz-replay passed
