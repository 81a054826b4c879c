# What run.sh (discovery) and replay.sh (the test command's fuzz step) share, sourced by both:
# the fuzz build, the targets, and the wait for them all with one line of outcome each.

# Sets `build` from the first argument (default build-fuzz) and `targets` from the names after
# the second (default every fuzz_*.cpp); leaves the second argument in `second`.
fuzz_arguments() {
    build="$(cd "${1:-build-fuzz}" && pwd)" || {
        echo "no fuzz build at ${1:-build-fuzz} (see docs/testing.md)" >&2
        exit 2
    }
    second="${2:-}"
    shift 2 || shift $# || true
    targets=("$@")
    if [ "${#targets[@]}" -eq 0 ]; then
        for source in tests/fuzz/fuzz_*.cpp; do
            name="$(basename "$source" .cpp)"
            targets+=("${name#fuzz_}")
        done
    fi
    # The leaks the sanitizer build excuses (what libraries keep and Vel cannot free) are
    # excused here too.
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
}

# Waits for the target started as pids[i] for targets[i], whose log is `$build/$1/<target>/log`;
# calls the function `$2 TARGET LOG` for one that passed, prints the end of the log of one that
# failed. Returns 1 when any failed.
fuzz_wait_all() {
    local status=0
    for i in "${!targets[@]}"; do
        target="${targets[$i]}"
        log="$build/$1/$target/log"
        if wait "${pids[$i]}"; then
            "$2" "$target" "$log"
        else
            echo "fuzz_$target FAILED; the end of its log ($log):"
            tail -n 40 "$log"
            status=1
        fi
    done
    return "$status"
}
