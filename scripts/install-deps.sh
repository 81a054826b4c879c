#!/usr/bin/env bash
# Installs what building, running and testing Vel needs on Debian 12, skipping what is there.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config clang-format
    libturbojpeg0-dev libgif-dev libpugixml-dev
    qt6-base-dev qt6-svg-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libjpeg-turbo-progs libxml2-utils tidy
    libjpeg62-turbo-dev
    clang-14 libclang-rt-14-dev
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
