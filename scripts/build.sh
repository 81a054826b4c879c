#!/usr/bin/env bash
# Configures and builds Vel in build/ (or the directory given); VEL_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "${VEL_JOBS:-$(nproc)}"
