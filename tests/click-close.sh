#!/bin/bash
# click-close.sh COMMAND STDERR_FILE FORM_POSITION: starts COMMAND under the
# X display, clicks Close where the form puts it (as FORM_POSITION, the
# form_position tool, tells) and prints "exit status N".
set -u
read -r close_x close_y < <("$3" pushButton_2) || { echo "no position for Close" >&2; exit 1; }
"$1" 2>"$2" &
app=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^MainWindow$' | head -1)
if [ -z "$window" ]; then
    echo "no MainWindow appeared" >&2
    kill "$app"
    exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $WIDTH x $HEIGHT at $X,$Y" >&2
xdotool mousemove --sync $((X + close_x)) $((Y + close_y)) click 1
# Closing takes well under a second; 20 s only catches a program that hangs.
for _ in $(seq 200); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
    echo "still running 20 s after the click" >&2
    # Not SIGTERM: the program ends on that with status 0, as at Close.
    kill -KILL "$app"
fi
wait "$app"
echo "exit status $?"
