#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, all at once, from the committed seeds.
# New inputs go to a scratch corpus, never into tests/fuzz/corpus; a crash, leak or timeout
# leaves its input as BUILD/fuzz-findings/<target>/crash-* (or leak-*, timeout-*) and fails.
# Usage: tests/fuzz/run.sh [BUILD [SECONDS [TARGET...]]]   (defaults: build-fuzz, 60, all)
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/fuzz/targets.sh
fuzz_arguments "$@"
seconds="${second:-60}"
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
passed() {
    local runs
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$2" | grep -o '[0-9]*$')"
    echo "fuzz_$1: ${runs:-?} runs in ${seconds} s, no crash"
}
fuzz_wait_all fuzz-findings passed
