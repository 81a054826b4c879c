#!/usr/bin/env bash
# Installs what is missing, builds, and opens the catalogue of DIR; without DIR, the demo catalogue
# in demo/, made on the first run and opened as it was left on every later one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
dir="${1:-}"
if [ -z "$dir" ]; then
    dir="$PWD/demo"
    if [ ! -e "$dir/pictures.xml" ]; then
        build/cli/velcat demo "$dir"
    fi
fi
if [ -x build/app/vel ]; then
    if [ -f "$dir/pictures.xml" ]; then
        exec build/app/vel "$dir/pictures.xml"
    fi
    build/cli/velcat update "$dir"
    exec build/app/vel "$dir/pictures.xml"
fi
exec build/cli/velcat update "$dir"
