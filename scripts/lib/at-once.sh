# Sourced by scripts/test: work that keeps one core busy (an emulated board,
# an image's emulated dpkg) run side by side on a machine of two cores.

# at_once LOG_DIR JOB...: runs each JOB (a command line) in a shell of its
# own, at the same time, each one's output into LOG_DIR/N.log; once all have
# ended, prints each log whole, in the order given, and fails if any failed.
at_once() {
    local dir=$1 pids=() i status=0
    shift
    rm -rf "$dir" && mkdir -p "$dir" || return 1
    for i in $(seq $#); do
        bash -c "set -e; ${!i}" >"$dir/$i.log" 2>&1 &
        pids+=($!)
    done
    for i in $(seq $#); do
        wait "${pids[i - 1]}" || { status=1; echo "FAIL: ${!i}" >>"$dir/$i.log"; }
        echo "=== ${!i}"
        cat "$dir/$i.log"
    done
    return $status
}
