#!/usr/bin/env bash
# Looks for new faults: builds the fuzz targets (clang's libFuzzer) and runs each for SECONDS
# (default 300), all at once, from the committed inputs. Whatever makes a target fail is copied
# to tests/fuzz/regressions/<target>/, where it stays as a regression file once it is named after
# the fault and fixed; scripts/test.sh replays it from then on. VEL_JOBS caps the build's jobs.
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
shift || true
CC=clang-14 CXX=clang++-14 scripts/build.sh build-fuzz -DVEL_FUZZ=ON -DVEL_BUILD_GUI=OFF \
    -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF || exit 2
tests/fuzz/run.sh build-fuzz "$seconds" "$@"
status=$?
for found in build-fuzz/fuzz-findings/*/crash-* build-fuzz/fuzz-findings/*/leak-* \
    build-fuzz/fuzz-findings/*/timeout-* build-fuzz/fuzz-findings/*/oom-*; do
    [ -e "$found" ] || continue
    target="$(basename "$(dirname "$found")")"
    mkdir -p "tests/fuzz/regressions/$target"
    cp "$found" "tests/fuzz/regressions/$target/"
    echo "kept tests/fuzz/regressions/$target/$(basename "$found"): name it after the fault"
done
exit "$status"
