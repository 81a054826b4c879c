#!/usr/bin/env bash
# Checks the man pages against the programs' own --help, so neither can drift from the other:
# every velcat command's synopsis and example, every option of velcat and vel, the version, and
# that man itself renders each page without a warning.
# Usage: man-pages.sh VELCAT MAN_DIR [VEL]
set -euo pipefail
velcat="$1" mandir="$2" vel="${3:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# One line of the page per line of text, blanks squeezed, as man renders it for a wide terminal.
render() {
    local page="$1" out="$2"
    MANWIDTH=1000 man --warnings -E UTF-8 -l "$page" 2>"$work/warnings" | col -bx |
        sed -e 's/^ *//' -e 's/  */ /g' >"$out"
    if [ -s "$work/warnings" ]; then
        fail "man warns about $page: $(cat "$work/warnings")"
    fi
    [ -s "$out" ] || fail "man rendered nothing of $page"
}
has_line() { grep -qxF -- "$2" "$1"; }
has_text() { grep -qF -- "$2" "$1"; }
sections() {
    local text="$1"
    shift
    for section in "$@"; do
        has_line "$text" "$section" || fail "$(basename "$text") has no section $section"
    done
}

render "$mandir/velcat.1" "$work/velcat.txt"
sections "$work/velcat.txt" NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS OUTPUT "EXIT STATUS" \
    ENVIRONMENT FILES EXAMPLES "SEE ALSO"
"$velcat" --help >"$work/velcat-help.txt"
commands=$(sed -n 's/^  \([a-z]\+\) .*/\1/p' "$work/velcat-help.txt")
[ -n "$commands" ] || fail "velcat --help names no command"
for command in $commands; do
    "$velcat" "$command" --help >"$work/command-help.txt"
    synopsis=$(sed -n "s/^Usage: velcat //p" "$work/command-help.txt")
    has_line "$work/velcat.txt" "$synopsis" || fail "velcat.1 lacks the command line '$synopsis'"
    example=$(sed -n "s/^e\.g\. //p" "$work/command-help.txt")
    has_line "$work/velcat.txt" "$example" || fail "velcat.1 lacks the example '$example'"
    for option in $(grep -o -- '--\?[a-z][a-z-]*' <<<"$synopsis" | grep '^-' || true); do
        has_text "$work/velcat.txt" "$option" || fail "velcat.1 lacks $command's $option"
    done
done
for option in --jobs --separate-raw -v --verbose -h --help --version; do
    has_text "$work/velcat-help.txt" "$option" || fail "velcat --help lacks $option"
    has_text "$work/velcat.txt" "$option" || fail "velcat.1 lacks $option"
done
version=$("$velcat" --version | sed 's/^velcat //')
has_text "$work/velcat.txt" "Vel $version" || fail "velcat.1 is not of version $version"

if [ -n "$vel" ]; then
    render "$mandir/vel.1" "$work/vel.txt"
    sections "$work/vel.txt" NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES \
        EXAMPLES "SEE ALSO"
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$vel" --help >"$work/vel-help.txt"
    # The forms of the command line, as the usage lists them.
    while IFS= read -r form; do
        has_line "$work/vel.txt" "$form" || fail "vel.1 lacks the command line '$form'"
    done < <(sed -n -e 's/^Usage: //p' -e 's/^       \(vel .*\)/\1/p' "$work/vel-help.txt")
    # Every switch of the option list, each by its own name.
    for option in $(sed -n 's/^  \(-[^ ].*\)/\1/p' "$work/vel-help.txt" | sed 's/  .*//' |
        grep -o -- '--\?[A-Za-z][A-Za-z]*\|--\( \|$\)'); do
        has_text "$work/vel.txt" "$option" || fail "vel.1 lacks $option"
    done
    has_text "$work/vel.txt" "Vel $version" || fail "vel.1 is not of version $version"
fi

[ "$failures" -eq 0 ] || exit 1
echo "man pages agree with --help"
