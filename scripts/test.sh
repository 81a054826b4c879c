#!/usr/bin/env bash
# Installs what is missing, builds, checks the formatting and runs every test (VEL_JOBS caps
# the parallel jobs, for a machine shared with other builds).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
git ls-files -co --exclude-standard -- '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror
# The tests and benchmarks are built even where scripts/run.sh configured build/ without them.
scripts/build.sh build -DVEL_BUILD_TESTS=ON -DVEL_BUILD_BENCH=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "${VEL_JOBS:-$(nproc)}"

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer. Leaks are checked
# everywhere; only the suppressions file excuses allocations Qt and its plugins keep for life.
scripts/build.sh build-asan -DVEL_SANITIZE=ON -DVEL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --parallel "${VEL_JOBS:-$(nproc)}"

# Every fuzz target (clang's libFuzzer) over the committed corpora and regression files, then a
# fixed number of runs from a fixed seed: the same code passes or fails the same way every time.
# Looking for new faults is scripts/fuzz.sh's.
CC=clang-14 CXX=clang++-14 scripts/build.sh build-fuzz -DVEL_FUZZ=ON -DVEL_BUILD_GUI=OFF \
    -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF
tests/fuzz/replay.sh build-fuzz "${VEL_FUZZ_RUNS:-5000}"
