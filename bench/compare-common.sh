# The helpers bench/compare's parts share; sourced, not run.
now_us() { echo "${EPOCHREALTIME/./}"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
missed=0
target() { # NAME VALUE LIMIT max|min
    local ok
    ok=$(awk -v v="$2" -v limit="$3" -v way="$4" 'BEGIN {
        print (way == "max" ? v <= limit : v >= limit) ? "met" : "MISSED" }')
    [ "$ok" = met ] || missed=$((missed + 1))
    printf '  target %-58s %8s (%s %s): %s\n' "$1" "$2" \
        "$([ "$4" = max ] && echo at most || echo at least)" "$3" "$ok"
}
