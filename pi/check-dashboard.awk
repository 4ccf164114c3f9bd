# Checks the console log of a dashboard run on the emulated Pi, written by
# pi/dashboard-init: prints one PASS or FAIL line per claim and the measured
# half periods of pin 40; exits 1 on any FAIL.
# -v mode=screen|click -v tolerance_ms=50 -v min_full_periods=3 -v prompt_s=3

BEGIN { values = 0 }

# The serial console ends lines with CR LF.
{ sub(/\r$/, "") }

function check(ok, what) {
    print (ok ? "PASS: " : "FAIL: ") what
    if (!ok) failed = 1
}

# half_periods(AT, LEVEL, N, WHAT): the pin starts high, alternates, and
# every half period after the first is 1000 ms within the tolerance.
function half_periods(at, level, n, what,    i, d, worst, list, alternating) {
    alternating = 1; worst = 0; list = ""
    for (i = 1; i < n; i++) {
        if (level[i] == level[i - 1]) alternating = 0
        d = at[i] - at[i - 1]
        list = list sprintf(" %.1f", d)
        if (i >= 2 && (d - 1000 > worst || 1000 - d > worst)) worst = (d > 1000 ? d - 1000 : 1000 - d)
    }
    print "half periods" what " (ms):" list
    check(n > 0 && level[0] == 1, "pin 40 starts high" what)
    check(n > 1 && alternating, "its levels alternate over " n " changes" what)
    check(n - 2 >= 2 * min_full_periods, n - 2 " half periods after the first (need " 2 * min_full_periods ")" what)
    check(n > 2 && worst <= tolerance_ms, "every half period after the first is 1000 ms within " tolerance_ms " ms" what " (worst off by " sprintf("%.1f", worst) " ms)")
}

/PI-START/ { startedAt = $2 }
/PI-FIRST-FRAME/ { frameAt = $2 }
/PI-TABLET/ { tablet = $0 }
/PI-SAMPLE/ && /GPIO21 / {
    samples++
    if ($0 ~ / out (hi|lo)/ && $0 ~ /\|gui_1280_400_random_ *\)/) held++
}
/PI-RESAMPLE/ && /GPIO21 / {
    resamples++
    if ($0 ~ / out (hi|lo)/ && $0 ~ /\|gui_1280_400_random_ *\)/) reheld++
}
/PI-RELEASED/ { released = 1 }
/PI-EXIT/ { exitLine = substr($0, index($0, "PI-EXIT ") + 8); exitStatus = $4; exitAfter = $6 }
/PI-HOLDER-ERR/ { holderErrors++ }
/PI-ERR / {
    line = substr($0, index($0, "PI-ERR ") + 7)
    # When a toggler holds the pin, the dashboard says so once and draws on.
    if (mode == "click" && line ~ /^gui_1280_400_random_dial: pin 40 \(GPIO21\): cannot request gpiochip[0-9]+ line [0-9]+: .*held by "pin40_toggler"; stop "pin40_toggler", then press Start$/)
        busyLines++
    else
        unexpected = unexpected "\n    " line
}
# The dashboard's toggler is the thread that drives the line after the
# holder's (the holder, in the click run, drives it first).
/PI-TRACE/ && / gpio_value: / && / set / {
    for (i = 1; i <= NF; i++) if ($i == "gpio_value:") break
    t = $(i - 1); sub(/:$/, "", t)
    if (mode == "click" && holderThread == "") holderThread = $2
    if ($2 == holderThread) next
    at[values] = t * 1000
    level[values] = $(i + 3)
    values++
}
/PI-END/ { ended = 1 }

END {
    check(ended, "the emulated Pi ran the whole " mode " run and powered off")
    check(frameAt != "", "the dashboard drew its first frame " sprintf("%.2f", frameAt - startedAt) " s after it was started")
    if (mode == "screen")
        check(samples > 0 && held == samples, "GPIO21 is an output held by the dashboard in all " samples + 0 " samples")
    if (mode == "click") {
        check(tablet ~ /event0/, "the emulated USB tablet is an input device: " tablet)
        check(busyLines == 1, "with the pin held by a toggler the dashboard said so in one line (" busyLines + 0 ")")
        check(released && resamples > 0 && reheld == resamples,
              "after a click on Start GPIO21 is an output held by the dashboard in all " resamples + 0 " samples")
        check(holderErrors == 0, "the toggler that held the pin reported nothing")
    }
    half_periods(at, level, values, mode == "click" ? " after Start" : " while the dashboard draws")
    what = mode == "click" ? "a click on Close" : "SIGTERM"
    check(exitStatus == "0" && exitAfter + 0 <= prompt_s,
          "after " what " the dashboard exits with status 0 within " prompt_s " s: " exitLine)
    check(unexpected == "", "the dashboard wrote nothing else on stderr" unexpected)
    exit failed
}
