#!/usr/bin/env bash
# Installs what Vel needs on Debian 12, skipping what is there: `install-deps.sh run` what
# building and running vel and velcat needs, `install-deps.sh test` (the default) that and what
# the tests, the benchmarks, the fuzz build and the Debian package need.
set -euo pipefail
set_name="${1:-test}"
run_packages=(
    cmake ninja-build g++ pkg-config
    libturbojpeg0-dev libjpeg62-turbo-dev libgif-dev libpugixml-dev libglib2.0-dev
    libpng-dev zlib1g-dev libwebp-dev libheif-dev libjxl-dev libexiv2-dev libraw-dev
    qt6-base-dev qt6-svg-dev libgl-dev
    # Colour: lcms2, the X11 display's profile, and Ghostscript's standard CMYK profile.
    liblcms2-dev libxcb1-dev libgs-common
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
    # The translations: msgfmt builds them, xgettext the template; Qt's own words (dialog
    # buttons, the file and print dialogs) in the user's language.
    gettext qt6-translations-l10n
    # Videos play through Qt Multimedia's GStreamer backend: the demuxers (good), the H.264 and
    # HEVC parsers (bad) and FFmpeg's decoders (libav).
    qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-plugins-bad gstreamer1.0-libav
)
test_packages=(
    clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    libheif-examples webp libjxl-tools netpbm
    # avifenc writes an AVIF cropped by its clean aperture (clap), which libheif cannot write.
    libavif-bin
    libjpeg-turbo-progs libxml2-utils tidy
    e2fsprogs mount
    libimage-exiftool-perl
    liblcms2-utils imagemagick
    # The camera RAW fixtures are DNG files written with libtiff.
    libtiff-dev
    # The video tests make their videos with ffmpeg.
    ffmpeg
    clang-14 libclang-rt-14-dev
    chromium nginx-light libnginx-mod-http-xslt-filter
    # The man pages are checked with man itself; the Debian package is built and checked.
    man-db groff-base debhelper devscripts dpkg-dev fakeroot lintian appstream
    desktop-file-utils librsvg2-bin
)
case "$set_name" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
# From Debian 13 on, libheif's decoders (and the encoders the tests write HEIC and AVIF with) are
# plugins in packages of their own; Debian 12 builds them into libheif1.
if [ -r /etc/os-release ] && . /etc/os-release && [ "${VERSION_ID%%.*}" -ge 13 ] 2>/dev/null; then
    packages+=(libheif-plugin-libde265 libheif-plugin-dav1d)
    if [ "$set_name" = test ]; then
        packages+=(libheif-plugin-x265 libheif-plugin-aomenc)
    fi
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
