#!/usr/bin/env bash
# Installs what building and running Vel needs, builds vel and velcat (nothing else), and opens
# the catalogue of DIR; without DIR, the demo catalogue in demo/, made on the first run and
# opened as it was left on every later one. VEL_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# A first configure leaves out the tests and benchmarks, whose libraries the run set lacks;
# a build/ that scripts/test.sh configured keeps its settings.
if [ ! -e build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DVEL_WERROR=ON -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF \
        >/dev/null
fi
cmake --build build --parallel "${VEL_JOBS:-$(nproc)}" --target vel velcat
dir="${1:-}"
if [ -z "$dir" ]; then
    dir="$PWD/demo"
    if [ ! -e "$dir/pictures.xml" ]; then
        build/cli/velcat demo "$dir"
    fi
    echo "The demo catalogue is in $dir; open it again with: build/app/vel $dir"
fi
# vel DIR opens DIR/pictures.xml, or a new catalogue of DIR whose thumbnails it makes behind
# the list.
exec build/app/vel "$dir"
