#!/bin/bash
# Starts the dashboard RUNS times in a row and presses Close at a random
# moment of each run; must run inside tests/with-xvfb.sh (no window manager,
# so the window sits at the screen's top left). In turn:
#   at-once  real clicks on Close every 5 ms from before the program starts,
#            so the first one lands as soon as the window is mapped
#   random   real clicks on Close from a random moment 0 .. 2.5 s after start
#   first    press_close: Close pressed at the event loop's first turn
#   burst    press_close: Close pressed amid a no-pause run of sensor values
# Every run must exit 0 within 20 s, and say nothing on stderr but the pin
# toggler's one line. Prints one line per mode and a summary; exits 1 on any
# failed run. FORM_POSITION is tools/form_position, which says where Close
# is. Usage: stress-close.sh DASHBOARD PRESS_CLOSE FORM_POSITION RUNS
set -uo pipefail
dashboard=$1
press_close=$2
form_position=$3
runs=$4

read -r close_x close_y < <("$form_position" pushButton_2) || {
    echo "stress: no position for Close from $form_position" >&2
    exit 1
}
modes=(at-once random first random burst)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

declare -A count ok worst_ms
failed=0

for ((i = 0; i < runs; i++)); do
    mode=${modes[i % ${#modes[@]}]}
    clicker=
    start=$(date +%s%N)
    case $mode in
    at-once)
        # One connection that moves and clicks: Xvfb resets itself, pointer
        # and all, whenever its last client goes.
        xdotool mousemove "$close_x" "$close_y" click --repeat 4000 --delay 5 1 &
        clicker=$!
        timeout -k 2 20 "$dashboard" 2>"$dir/stderr" &
        program=$!
        ;;
    random)
        delay_ms=$((SRANDOM % 2500))
        timeout -k 2 20 "$dashboard" 2>"$dir/stderr" &
        program=$!
        (sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))" &&
            exec xdotool mousemove "$close_x" "$close_y" click --repeat 400 --delay 50 1) &
        clicker=$!
        ;;
    first | burst)
        timeout -k 2 20 "$press_close" "$mode" 2>"$dir/stderr" &
        program=$!
        ;;
    esac
    wait "$program"
    status=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    if [ -n "$clicker" ]; then
        kill "$clicker" 2>/dev/null
        wait "$clicker" 2>/dev/null
        # A clicker stopped between press and release leaves the button down,
        # and the next run's clicks would not be clicks.
        xdotool mouseup 1
    fi

    count[$mode]=$((${count[$mode]:-0} + 1))
    unexpected=$(grep -v ': pin 40 (GPIO21): ' "$dir/stderr")
    if [ "$status" -eq 0 ] && [ -z "$unexpected" ]; then
        ok[$mode]=$((${ok[$mode]:-0} + 1))
        [ "$elapsed_ms" -gt "${worst_ms[$mode]:-0}" ] && worst_ms[$mode]=$elapsed_ms
        continue
    fi
    failed=$((failed + 1))
    case $status in
    0) why="unexpected output" ;;
    124 | 137) why="hung (killed after 20 s)" ;;
    *) why="exit status $status$([ "$status" -gt 128 ] && echo ", signal $((status - 128))")" ;;
    esac
    echo "stress: run $((i + 1)) ($mode): $why" >&2
    [ -n "$unexpected" ] && printf '%s\n' "$unexpected" | head -20 >&2
done

for mode in at-once random first burst; do
    [ -n "${count[$mode]:-}" ] || continue
    echo "stress $mode runs=${count[$mode]} exit0=${ok[$mode]:-0} longest_run_ms=${worst_ms[$mode]:-0}"
done
echo "stress total runs=$runs failed=$failed"
[ "$failed" -eq 0 ]
