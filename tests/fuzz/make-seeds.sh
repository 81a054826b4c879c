#!/usr/bin/env bash
# Rewrites the committed seed corpora from tests/fuzz/MakeSeeds.cpp, built in the fuzz build.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-fuzz}"
cmake --build "$build" --target vel_fuzz_seeds
rm -rf tests/fuzz/corpus
"$build/tests/fuzz/vel_fuzz_seeds" tests/fuzz/corpus
