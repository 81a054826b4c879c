#!/usr/bin/env bash
# Configures and builds Vel in build/ (or the directory given), warnings as errors; further
# arguments go to cmake. VEL_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
cmake -S . -B "$dir" -G Ninja -DVEL_WERROR=ON "$@" >/dev/null
cmake --build "$dir" --parallel "${VEL_JOBS:-$(nproc)}"
