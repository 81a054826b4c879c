#!/usr/bin/env bash
# Checks the desktop entry and the AppStream metainfo with the desktop's own validators, and
# that the metainfo's release is the version velcat reports.
# Usage: desktop-files.sh SOURCE_DIR VELCAT BUILT_DESKTOP_ENTRY BUILT_METAINFO
set -euo pipefail
source_dir="$1" velcat="$2" built="$3" built_metainfo="$4"
desktop-file-validate "$source_dir/app/res/vel.desktop"
# The entry the build installs, with the translations' names and comments.
desktop-file-validate "$built"
grep -q '^Comment\[de\]=' "$built" || {
    echo "FAIL: the built desktop entry has no German comment" >&2
    exit 1
}
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$built_metainfo"
grep -q '<summary xml:lang="de">' "$built_metainfo" || {
    echo "FAIL: the built metainfo has no German summary" >&2
    exit 1
}
# Vel has no domain of its own to name it by, so the component id is plain "vel".
appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    "$source_dir/data/vel.metainfo.xml"
version=$("$velcat" --version | sed 's/^velcat //')
grep -q "<release version=\"$version\"" "$source_dir/data/vel.metainfo.xml" || {
    echo "FAIL: the metainfo has no release $version" >&2
    exit 1
}
changelog=$(sed -n '1s/^vel (\([^)-]*\).*/\1/p' "$source_dir/debian/changelog")
[ "$changelog" = "$version" ] || {
    echo "FAIL: debian/changelog is at $changelog, the build at $version" >&2
    exit 1
}
echo "desktop entry, metainfo and changelog agree with version $version"
