# Checks the emulated Pi's console log written by pi/init: prints one PASS or
# FAIL line per claim and the measured half periods; exits 1 on any FAIL.
# -v tolerance_ms=50 -v min_full_periods=3

BEGIN { values = 0; directions = 0; revalues = 0 }

# The serial console ends lines with CR LF.
{ sub(/\r$/, "") }

function check(ok, what) {
    print (ok ? "PASS: " : "FAIL: ") what
    if (!ok) failed = 1
}

/PI-CHIPS/ { chips = $0 }
/PI-SAMPLE/ && /GPIO21 / {
    samples++
    if (match($0, /gpio-[0-9]+ /)) line = substr($0, RSTART + 5, RLENGTH - 6)
    if ($0 ~ / out (hi|lo)/) outputs++
    if ($0 ~ /\|pin40_toggler *\)/) ours++
    if ($0 ~ / hi/) highs++
    if ($0 ~ / lo/) lows++
}
/PI-RESAMPLE/ && /GPIO21 / {
    resamples++
    if ($0 ~ / out (hi|lo)/ && $0 ~ /\|pin40_toggler *\)/) reheld++
}
/PI-HOLD/ { heldAt = $2 }
/PI-CONTINUE/ { continuedAt = $2 }
/PI-RELEASED/ { releasedAt = $2 }
/PI-RESTART/ { restartAt = $2 }
/PI-SECOND-RESTARTED-ALIVE/ { restartedAlive = 1 }
/PI-FIRST-ALIVE/ { firstAlive = 1 }
/PI-SECOND-ALIVE/ { secondAlive = 1 }
/PI-FIRST-ERR/ { firstErrors++ }
/PI-SECOND-ERR/ { secondErrors++; secondError = $0 }
/PI-TRACE/ && / gpio_(value|direction): / {
    for (i = 1; i <= NF; i++) if ($i ~ /^gpio_(value|direction):$/) break
    if ($(i + 1) != line) next
    t = $(i - 1); sub(/:$/, "", t)
    if ($i == "gpio_direction:") {
        if (!directions++) firstDirection = $(i + 2)
        next
    }
    if ($(i + 2) != "set") next
    # The first thread to drive the line is the first toggler's; any other is
    # the second toggler's after Start. (The trace clock and /proc/uptime
    # differ by most of a second, so the markers' times cannot split them.)
    if (firstThread == "") firstThread = $2
    if ($2 != firstThread) {
        reAt[revalues] = t * 1000
        relevel[revalues] = $(i + 3)
        revalues++
        next
    }
    at[values] = t * 1000
    level[values] = $(i + 3)
    values++
}
/PI-END/ { ended = 1 }

END {
    check(ended, "the emulated Pi ran the whole observation and powered off")
    check(chips ~ /gpiochip/, "the kernel has GPIO chips: " chips)
    check(line != "", "a line named GPIO21 was requested (global number " line ")")
    check(samples > 0 && outputs == samples, "GPIO21 is an output in all " samples " samples")
    check(samples > 0 && ours == samples, "GPIO21 is held by pin40_toggler")
    check(highs > 0 && lows > 0, "samples saw it both high (" highs ") and low (" lows ")")
    # The kernel traces the level of a line requested as output just before its direction.
    check(firstDirection == "out", "its direction is set to output (" directions " direction changes)")
    check(values > 0 && level[0] == 1, "it starts high")
    alternating = 1
    for (i = 1; i < values; i++) if (level[i] == level[i - 1]) alternating = 0
    check(values > 1 && alternating, "levels alternate over " values " changes")

    # The first half period may run long while the program starts under
    # emulation; the one the toggler was stopped in lasts the 3 s stop and
    # more, and must be followed at once by 1 s halves again, with no burst of
    # the changes it missed.
    worst = 0; n = 0; shortest = 1e9; held = 0; heldAfter = 0
    for (i = 2; i < values; i++) {
        d = at[i] - at[i - 1]
        half = half sprintf(" %.1f", d)
        if (d < shortest) shortest = d
        if (d > 1000 + tolerance_ms) {
            held++; heldMs = d; heldAfter = values - i - 1
            continue
        }
        if (d - 1000 > worst || 1000 - d > worst) worst = (d > 1000 ? d - 1000 : 1000 - d)
        n++
    }
    if (values > 1) print "first half period: " sprintf("%.1f", at[1] - at[0]) " ms"
    print "half periods (ms):" half
    check(heldAt != "" && continuedAt != "", "the toggler was stopped and continued 3 s later")
    check(held == 1 && heldMs >= 3000 - tolerance_ms, "one half period spans the stop (" sprintf("%.1f", heldMs) " ms)")
    check(heldAfter >= 3, "the wave resumed: " heldAfter " changes after it")
    check(shortest >= 1000 - tolerance_ms, "no half period is shorter than " 1000 - tolerance_ms " ms (shortest " sprintf("%.1f", shortest) " ms)")
    check(n >= 2 * min_full_periods, n " half periods measured after the first but the held one (need " 2 * min_full_periods ")")
    check(n > 0 && worst <= tolerance_ms, "every other half period is 1000 ms within " tolerance_ms " ms (worst off by " sprintf("%.1f", worst) " ms)")

    check(firstAlive && firstErrors == 0, "the first toggler is still running and reported nothing")
    check(secondAlive, "the second toggler keeps running after its failure")
    check(secondErrors == 1, "the second toggler reported exactly one line (" secondErrors + 0 ")")

    check(releasedAt != "" && restartAt != "", "the first toggler let go of the line, then Start went to the second")
    check(resamples > 0 && reheld == resamples, "after Start GPIO21 is an output held by pin40_toggler in all " resamples + 0 " samples")
    check(revalues > 0 && relevel[0] == 1, "after Start it starts high again")
    realternating = 1; reworst = 0; rehalf = ""
    for (i = 1; i < revalues; i++) {
        if (relevel[i] == relevel[i - 1]) realternating = 0
        d = reAt[i] - reAt[i - 1]
        rehalf = rehalf sprintf(" %.1f", d)
        if (i >= 2 && (d - 1000 > reworst || 1000 - d > reworst)) reworst = (d > 1000 ? d - 1000 : 1000 - d)
    }
    print "half periods after Start (ms):" rehalf
    check(revalues >= 4 && realternating, "after Start levels alternate over " revalues + 0 " changes")
    check(revalues >= 4 && reworst <= tolerance_ms, "after Start every half period but the first is 1000 ms within " tolerance_ms " ms (worst off by " sprintf("%.1f", reworst) " ms)")
    check(restartedAlive, "the second toggler is still running after Start")
    check(secondError ~ /pin 40 \(GPIO21\): cannot request gpiochip[0-9]+ line [0-9]+: .*held by "pin40_toggler"/,
          "it names pin 40, the line, the reason and the holder: " substr(secondError, 15))
    exit failed
}
