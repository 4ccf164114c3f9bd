#!/bin/bash
# Runs a command against a private Xvfb server. Xvfb picks a free display
# number itself (-displayfd), so a server already on :99 or :0 is no obstacle.
# Its screen is the panel's, 1280x400x24, or XVFB_SCREEN. -noreset: by
# default the server resets when its last client leaves and drops whoever
# connects meanwhile (xdotool right after a killed dashboard: "Can't open
# display", seen on fresh machines).
set -euo pipefail

dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT

Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x400x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$dir/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$dir/display" ] || { echo "with-xvfb.sh: Xvfb gave no display number" >&2; exit 1; }

export DISPLAY=":$(cat "$dir/display")" XVFB_PID=$xvfb
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR="$dir/runtime"
"$@"
