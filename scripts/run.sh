#!/usr/bin/env bash
# Installs what is missing, builds, and opens the catalogue of DIR (a demo directory when none).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
dir="${1:-}"
if [ -z "$dir" ]; then
    dir="$PWD/demo"
    build/cli/velcat demo "$dir"
fi
if [ -x build/app/vel ]; then
    if [ -f "$dir/pictures.xml" ]; then
        exec build/app/vel "$dir/pictures.xml"
    fi
    build/cli/velcat update "$dir"
    exec build/app/vel "$dir/pictures.xml"
fi
exec build/cli/velcat update "$dir"
