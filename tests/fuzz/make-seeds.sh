#!/usr/bin/env bash
# Rewrites the committed seed corpora from tests/fuzz/MakeSeeds.cpp, built in the fuzz build.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-fuzz}"
cmake --build "$build" --target vel_fuzz_seeds
rm -rf tests/fuzz/corpus
# The seed writer is built with the sanitizers; x265, through which it writes the HEIC seeds, keeps
# allocations for the life of the process.
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
    "$build/tests/fuzz/vel_fuzz_seeds" tests/fuzz/corpus
