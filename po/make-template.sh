#!/usr/bin/env bash
# Writes the catalogue's template from the sources of both programs, the desktop entry and the
# AppStream metainfo.
# --qt marks the texts with %1 placeholders, so msgfmt --check holds each translation to them.
# Usage: make-template.sh SOURCE_DIR OUTPUT
set -euo pipefail
source_dir="$1" output="$2"
cd "$source_dir"
sources=$(find framework pictures catalogue views app cli \( -name '*.cpp' -o -name '*.h' \) |
    LC_ALL=C sort)
common=(--from-code=UTF-8 --add-comments=TRANSLATORS: --package-name=Vel
    --copyright-holder="the Vel developers"
    --msgid-bugs-address=maintainers@users.noreply.c-seed-6e6755b2.example --no-wrap
    --add-location=file)
# shellcheck disable=SC2086
xgettext "${common[@]}" --language=C++ --qt --keyword= --keyword=Tr --keyword=TrN:1,2 \
    --keyword=N_ --keyword=QTr --keyword=QTrN:1,2 \
    -o "$output.tmp" $sources
xgettext "${common[@]}" --language=Desktop --join-existing -o "$output.tmp" app/res/vel.desktop
# The AppStream metainfo's summary and description, by gettext's own rules for the format.
xgettext "${common[@]}" --join-existing -o "$output.tmp" data/vel.metainfo.xml
# The creation date alone would make every run a change.
sed -i '/^"POT-Creation-Date:/d' "$output.tmp"
mv "$output.tmp" "$output"
