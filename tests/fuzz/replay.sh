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
build="$(cd "${1:-build-fuzz}" && pwd)" || {
    echo "no fuzz build at ${1:-build-fuzz} (see README.md, Reliability)" >&2
    exit 2
}
runs="${2:-5000}"
shift 2 || shift $# || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    for source in tests/fuzz/fuzz_*.cpp; do
        name="$(basename "$source" .cpp)"
        targets+=("${name#fuzz_}")
    done
fi
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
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
status=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    log="$build/fuzz-replay/$target/log"
    if wait "${pids[$i]}"; then
        echo "fuzz_$target: the committed inputs and $runs more (seed 1), no failure"
    else
        echo "fuzz_$target FAILED; the end of its log ($log):"
        tail -n 40 "$log"
        status=1
    fi
done
exit "$status"
