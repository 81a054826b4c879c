#!/usr/bin/env bash
# Builds the Debian package from a copy of the checkout's files in a scratch folder (so what
# dpkg-buildpackage writes beside the tree stays there too), checks it with lintian, its
# metainfo and desktop entry with their validators, installs it and runs what it installed.
# VEL_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/vel"
git ls-files -z -co --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$work/vel"
(cd "$work/vel" && DEB_BUILD_OPTIONS="parallel=${VEL_JOBS:-$(nproc)}" dpkg-buildpackage -us -uc -b)
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb="$work/vel_${version}_${arch}.deb"
lintian --fail-on error "$work/vel_${version}_${arch}.changes"

mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/vel.desktop"
grep -q '^GenericName\[de\]=Bildkatalog$' "$work/unpacked/usr/share/applications/vel.desktop"
test -f "$work/unpacked/usr/share/locale/de/LC_MESSAGES/vel.mo"
# Vel has no domain of its own to name it by, so the component id is plain "vel".
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    "$work/unpacked/usr/share/metainfo/vel.metainfo.xml"

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb"
test "$(velcat --version)" = "velcat $version"
test "$(env -u DISPLAY vel --version)" = "vel $version"
# The installed programs find their installed catalogue.
LC_ALL=C.UTF-8 LANGUAGE=de velcat --help | grep -q '^Aufruf: velcat '
env -u DISPLAY LC_ALL=C.UTF-8 LANGUAGE=de vel --help | grep -q '^Aufruf: vel '
MANPAGER=cat MANWIDTH=80 man velcat | grep -q 'velcat - keep the picture catalogue'
MANPAGER=cat MANWIDTH=80 man vel | grep -q 'vel - a desktop picture catalogue'
echo "package vel $version built, checked and installed"
