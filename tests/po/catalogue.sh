#!/usr/bin/env bash
# Checks the translations: the committed template is the one the sources make now (a new or
# changed text shows here until `ninja vel_pot` writes it again), and every language of
# po/LINGUAS translates every text of it, placeholders and all, with none left fuzzy.
# Usage: catalogue.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$source_dir/po/make-template.sh" "$source_dir" "$work/vel.pot"
if ! diff -u "$source_dir/po/vel.pot" "$work/vel.pot" >"$work/diff"; then
    cat "$work/diff" >&2
    echo "FAIL: po/vel.pot is out of date: run ninja vel_pot" >&2
    exit 1
fi
status=0
while read -r language; do
    [ -z "$language" ] || [ "${language#\#}" != "$language" ] && continue
    po="$source_dir/po/$language.po"
    # Every text of the template, translated (msgcmp counts an empty translation as missing).
    if ! msgcmp "$po" "$source_dir/po/vel.pot"; then
        echo "FAIL: $language.po lacks translations: msgmerge --update $po po/vel.pot" >&2
        status=1
    fi
    # The same placeholders and line ends as the English, nothing fuzzy, nothing left over.
    if ! statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
        echo "FAIL: $language.po: $statistics" >&2
        status=1
    fi
    case "$statistics" in
    *fuzzy* | *untranslated*)
        echo "FAIL: $language.po: $statistics" >&2
        status=1
        ;;
    esac
    if LC_ALL=C msgattrib --only-obsolete "$po" | grep -q '^#~'; then
        echo "FAIL: $language.po keeps texts the template no longer has" >&2
        status=1
    fi
    echo "$language: $statistics"
done <"$source_dir/po/LINGUAS"
exit "$status"
