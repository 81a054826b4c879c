#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, all at once, from the committed seeds.
# New inputs go to a scratch corpus, never into tests/fuzz/corpus; a crash, leak or timeout
# leaves its input as BUILD/fuzz-findings/<target>/crash-* (or leak-*, timeout-*) and fails.
# Usage: tests/fuzz/run.sh [BUILD [SECONDS [TARGET...]]]   (defaults: build-fuzz, 60, all)
set -uo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build-fuzz}" && pwd)" || {
    echo "no fuzz build at ${1:-build-fuzz} (see README.md, Reliability)" >&2
    exit 2
}
seconds="${2:-60}"
shift 2 || shift $# || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
    for source in tests/fuzz/fuzz_*.cpp; do
        name="$(basename "$source" .cpp)"
        targets+=("${name#fuzz_}")
    done
fi
# The leaks the sanitizer build excuses (what libraries keep and Vel cannot free) are excused here
# too.
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
pids=()
for target in "${targets[@]}"; do
    findings="$build/fuzz-findings/$target"
    rm -rf "$findings"
    mkdir -p "$findings/corpus"
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$findings/corpus" \
        "tests/fuzz/corpus/$target" >"$findings/log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    target="${targets[$i]}"
    log="$build/fuzz-findings/$target/log"
    if wait "${pids[$i]}"; then
        runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')"
        echo "fuzz_$target: ${runs:-?} runs in ${seconds} s, no crash"
    else
        echo "fuzz_$target FAILED; the end of its log ($log):"
        tail -n 40 "$log"
        status=1
    fi
done
exit "$status"
