#!/usr/bin/env bash
# Installs what building, running and testing Vel needs on Debian 12, skipping what is there.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config clang-format
    libturbojpeg0-dev libgif-dev libpugixml-dev libglib2.0-dev
    libpng-dev zlib1g-dev libwebp-dev libheif-dev libjxl-dev
    libheif-examples webp libjxl-tools netpbm
    qt6-base-dev qt6-svg-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libjpeg-turbo-progs libxml2-utils tidy
    e2fsprogs mount
    libjpeg62-turbo-dev
    libexiv2-dev libimage-exiftool-perl
    libraw-dev libtiff-dev
    clang-14 libclang-rt-14-dev
    chromium nginx-light libnginx-mod-http-xslt-filter
)
# From Debian 13 on, libheif's decoders (and the encoders the tests write HEIC and AVIF with) are
# plugins in packages of their own; Debian 12 builds them into libheif1.
if [ -r /etc/os-release ] && . /etc/os-release && [ "${VERSION_ID%%.*}" -ge 13 ] 2>/dev/null; then
    packages+=(libheif-plugin-libde265 libheif-plugin-dav1d libheif-plugin-x265
        libheif-plugin-aomenc)
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # The tests start their own nginx; installing it must not start the system's on port 80.
    policy=/usr/sbin/policy-rc.d
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' >"$policy" && chmod +x "$policy"
        trap 'rm -f "$policy"' EXIT
    fi
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
