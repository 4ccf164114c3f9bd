#!/bin/bash
# Counts, with callgrind, the instructions the dashboard spends on a recorded
# sequence of sensor values, and prints:
#   replay values=N frames=F ir_per_value=X paint_share_pct=Y apply_ir_per_value=Z
# With a third argument "warm", the recording is played once before it is
# counted (see replay_values.cpp) and the line starts "replay_warm"; with
# "reactivated", once more with the window deactivated, and the line starts
# "replay_reactivated".
# Painting is everything under the frame limiter's paintFrame() (which
# repaints are opaque, the paints and the flushes); applying is the rest:
# parsing the text and setting the gauges.
set -euo pipefail
replayer=$1
recording=$2
before=${3:-}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

summary=$(QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect='*replayRecording*' "$replayer" replay "$recording" $before 2>/dev/null)
callgrind_annotate --inclusive=yes "$out" 2>/dev/null | awk -v summary="$summary" -v label="replay${before:+_$before}" '
    /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /FrameLimiter::paintFrame\(\)/ { gsub(",", "", $1); paint = $1 }
    END {
        split(summary, words, /[ =]/)
        values = words[3]; frames = words[5]
        printf "%s values=%d frames=%d ir_per_value=%.0f paint_share_pct=%.1f apply_ir_per_value=%.0f\n",
               label, values, frames, total / values, 100 * paint / total, (total - paint) / values
    }'
