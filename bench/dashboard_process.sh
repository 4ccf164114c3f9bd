#!/bin/bash
# Runs the real dashboard under Xvfb and prints what it costs while it runs:
#   process cpu_pct=X xserver_cpu_pct=Y [warm_cpu_pct=X warm_xserver_cpu_pct=Y]
#           peak_rss_mb=Z close_to_exit_ms=W
# cpu_pct covers SECONDS from 2 s after start; with SETTLE, warm_cpu_pct
# covers SECONDS again from SETTLE s after that, once the gauges have kept
# the pixels of the positions they show (the first minute paints most of them).
# CPU is user + system time of all threads over the sampling window, in
# percent of one core, read from the scheduler's own count of each thread's
# time on a CPU (schedstat, in ns): the tick-sampled utime and stime of
# /proc/PID/stat are too coarse for a few percent over 20 s. Must run inside
# tests/with-xvfb.sh, which sets DISPLAY and XVFB_PID.
# Usage: dashboard_process.sh DASHBOARD CLICKER FORM_POSITION [SECONDS [SETTLE]]
set -euo pipefail
dashboard=$1
clicker=$2
form_position=$3
seconds=${4:-20}
settle=${5:-0}

read -r close_x close_y < <("$form_position" pushButton_2)

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.0f\n", ns }'; }

"$dashboard" 2>/dev/null &
pid=$!
xdotool search --sync --onlyvisible --name '^MainWindow$' >/dev/null
xserver=$XVFB_PID
sleep 2 # past start-up

# window LABEL: the dashboard's and the X server's CPU over SECONDS.
window() {
    local t0 d0 x0 t1 d1 x1
    t0=$(date +%s%N)
    d0=$(cpu_ns $pid)
    x0=$(cpu_ns "$xserver")
    sleep "$seconds"
    d1=$(cpu_ns $pid)
    x1=$(cpu_ns "$xserver")
    t1=$(date +%s%N)
    awk -v d=$((d1 - d0)) -v x=$((x1 - x0)) -v ns=$((t1 - t0)) -v label="$1" 'BEGIN {
        printf "%scpu_pct=%.2f %sxserver_cpu_pct=%.2f ", label, 100 * d / ns, label, 100 * x / ns
    }'
}
figures=$(window "")
if [ "$settle" -gt 0 ]; then
    sleep "$settle"
    figures+=$(window warm_)
fi
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")

c0=$("$clicker" "$close_x" "$close_y")
wait $pid
# Bash's own clock: a forked date(1) would add its ~10 ms start-up here.
c1=${EPOCHREALTIME/./}000

awk -v figures="$figures" -v kb="$peak_kb" -v closing=$((c1 - c0)) 'BEGIN {
    printf "process %speak_rss_mb=%.1f close_to_exit_ms=%.1f\n", figures, kb / 1024, closing / 1e6
}'
