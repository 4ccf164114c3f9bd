# Reads the console log of a bench run of pi/dashboard-init and prints one
# line of figures for bench/median.awk:
#   pi LABEL [first_frame_s=..] cpu_pct=.. gui_pct=.. <thread>_pct=.. core_busy_pct=.. peak_rss_mb=..
# CPU is in percent of the one emulated core over the observed time after the
# first frame; gui is the program's main thread, the others go by name.
# -v label=NAME

{ sub(/\r$/, "") }
/PI-START/ { startedAt = $2 }
/PI-FIRST-FRAME/ { frameAt = $2 }
/PI-CPU/ {
    at[$2] = $3
    idle[$2] = $8 + $9
    total[$2] = 0
    for (i = 5; i <= NF; i++) total[$2] += $i
}
/PI-TASK/ {
    ns[$2, $3] = $4
    name[$3] = $5
    tids[$3] = 1
}
/PI-MEMORY/ { for (i = 1; i <= NF; i++) if ($i == "VmHWM:") peakKb = $(i + 1) }
/PI-EXIT/ { pid = "" }
END {
    if (!("end" in at)) { print "pi " label " failed=1"; exit 1 }
    span_ns = (at["end"] - at["begin"]) * 1e9
    gui = ""
    for (tid in tids) if (gui == "" || tid + 0 < gui + 0) gui = tid
    all = 0
    line = ""
    for (tid in tids) {
        d = ns["end", tid] - ns["begin", tid]
        all += d
        if (tid == gui) continue
        byName[name[tid]] += d
    }
    for (n in byName) line = line sprintf(" %s_pct=%.2f", n, 100 * byName[n] / span_ns)
    # Nothing reaches the screen on the offscreen platform: no first frame.
    frame = frameAt == "" ? "" : sprintf(" first_frame_s=%.2f", frameAt - startedAt)
    printf "pi %s%s cpu_pct=%.2f gui_pct=%.2f%s core_busy_pct=%.2f peak_rss_mb=%.1f\n",
        label, frame, 100 * all / span_ns, 100 * (ns["end", gui] - ns["begin", gui]) / span_ns,
        line, 100 * (1 - (idle["end"] - idle["begin"]) / (total["end"] - total["begin"])), peakKb / 1024
}
