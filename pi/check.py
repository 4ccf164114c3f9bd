#!/usr/bin/python3
"""The host's checker of the emulated boards' proofs. The guest's scripts
(pi/toggler-init, pi/dashboard-init, pi/install-check) report on the
board's serial console in the lines declared in REPORTS; this reads a
console log and judges it, one PASS or FAIL line per claim, and exits 1 on
any FAIL.

    check.py toggler LOG                  the pin toggler's proof
    check.py dashboard screen|click LOG   the dashboard's proofs on the screen
    check.py install DIR MAX_UP_S         the SD card's boots on the Pi 2B:
                                          DIR/installed.log and DIR/purged.log
    check.py kms DIR MAX_UP_S MODE [watchdog]
                                          its boot on a board with a KMS screen
                                          of MODE (1280x400, 400x1280): DIR/kms.log;
                                          with watchdog, also SIGSTOP and the
                                          watchdog's restart
    check.py upgrade DIR                  the upgrade at the end of that boot
                                          (pi.upgrade=1): DIR/kms.log
    check.py figures LABEL LOG            a bench run's figures, one line for
                                          bench/median.awk (judges nothing)
    check.py declared FILE...             every PI-* marker FILE writes is
                                          declared in REPORTS
"""
import os
import re
import sys

# Pin 40's half period, and how far one may be off it; the wave is judged
# over at least this many full periods.
HALF_PERIOD_MS = 1000
TOLERANCE_MS = 50
MIN_FULL_PERIODS = 3
# SIGTERM or a click on Close: the dashboard exits within this (guest time).
PROMPT_S = 3
# From the watchdog's kill to the new process's first frame: RestartSec (2 s)
# and a start on the card that is there, at most (guest time).
WATCHDOG_RESTART_S = 15

PIN_LINE = "GPIO21"
DASHBOARD = "gui_1280_400_random_dial"
USER = "_randomdial"
PROGRAM = "/usr/bin/" + DASHBOARD
UNIT = "gui-1280-400-random-dial.service"
# The dashboard's line naming its screen, on a KMS card (after a wait for it,
# if it came late) or the framebuffer (after waiting for a card in vain).
WAITED = r" after waiting [0-9]+\.[0-9] s"
KMS_SCREEN = r"showing on /dev/dri/card[0-9]+ through eglfs \(.*\bconnected\b.*\)(" + WAITED + ")?"
FB_SCREEN = r"no DRM card with a connector in /sys/class/drm" + WAITED + ": showing on /dev/fb0 through linuxfb"
# Its line when it finds no card yet and waits for one.
WAITING = r"no DRM card with a connector in /sys/class/drm yet \((only|and no) /dev/fb0\): waiting up to [0-9]+ s for one"
# How long at least the display driver of the KMS board comes after the
# dashboard's unit starts (late-display-driver.service sleeps 15 s).
LATE_DRIVER_S = 10
# Qt's eglfs on Mesa's software renderer, as on a board without a GPU driver.
LLVMPIPE = "Running on a software rasterizer (LLVMpipe), expect limited performance."
# Its line about pin 40 on a board without the Pi's GPIO chip.
NO_PIN = r"pin 40 \(GPIO21\): (no GPIO chip|no line named GPIO21).*; not a Raspberry Pi\?"
BUSY = (r'pin 40 \(GPIO21\): cannot request gpiochip[0-9]+ line [0-9]+: .*held by "pin40_toggler"')

# Every report line a guest writes: marker, fields, what it proves or asks.
# TIME is the guest's /proc/uptime (s); SAMPLE is GPIO21's line of
# /sys/kernel/debug/gpio ("gpio-NNN (GPIO21 |holder) out hi"); a NAME
# tells runs, boots or programs apart.
REPORTS = {
    # Any guest.
    "PI-START": ("TIME", "the program under test was started"),
    "PI-SAMPLE": ("TIME SAMPLE", "who holds pin 40, as what, at which level; its global number"),
    "PI-RESAMPLE": ("TIME SAMPLE", "the same, after Start"),
    "PI-TRACE": ("TRACE-LINE", "the kernel's gpio_value/gpio_direction event: pin 40's levels and times"),
    "PI-ERR": ("NAME LINE", "a line the program NAME wrote on stderr"),
    "PI-ALIVE": ("NAME", "the program NAME is still running"),
    "PI-RELEASED": ("TIME", "the program that held pin 40 has let go of it"),
    "PI-SHOT": ("NAME", "asks the host for three screenshots NAME-1..3.png (pi_screen drive)"),
    "PI-END": ("[STAGE TIME]", "the guest ran its whole script; it powers off next"),
    # pi/toggler-init: the pin toggler alone.
    "PI-CHIPS": ("DEVICE...", "the kernel's GPIO chips"),
    "PI-HOLD": ("TIME", "the first toggler was stopped (SIGSTOP)"),
    "PI-CONTINUE": ("TIME", "and continued (SIGCONT) 3 s later"),
    "PI-RESTART": ("TIME", "Start (SIGUSR1) went to the second toggler"),
    # pi/dashboard-init: the dashboard on the board's screen.
    "PI-FIRST-FRAME": ("TIME", "the dashboard's first frame is on the screen"),
    "PI-TABLET": ("DEVICE...", "the emulated USB tablet's input devices"),
    "PI-CLICK": ("WIDGET TIME", "asks the host to click the form's WIDGET on the tablet (pi_screen drive)"),
    "PI-EXIT": ("WHAT status N after S s | WHAT still-running", "how the dashboard ended after WHAT"),
    "PI-CPU": ("[warm-]begin|end TIME CPU-LINE", "the core's time, /proc/stat's first line (bench)"),
    "PI-TASK": ("[warm-]begin|end TID NS NAME", "one thread's time on the core, from schedstat (bench)"),
    "PI-MEMORY": ("VmHWM: KB kB VmRSS: KB kB", "the dashboard's peak and current memory (bench)"),
    # pi/install-check: the package under systemd on the SD card.
    "PI-BENCH": ("LABEL", "a bench run of the unit starts; its lines, up to the next one, are LABEL's figures"),
    "PI-HARNESS": ("STAGE TIME", "the test harness started for this boot's STAGE"),
    "PI-DEFAULT-TARGET": ("TARGET", "what the board boots to"),
    "PI-ENABLED": ("STATE", "the unit's enablement"),
    "PI-DRAWN": ("NAME TIME", "a frame of the dashboard is on the screen"),
    "PI-NOT-DRAWN": ("NAME TIME", "none came"),
    "PI-NOT-RUNNING": ("NAME TIME STATE RESULT", "the unit's process never ran"),
    "PI-RUNNING": ("NAME TIME pid PID COMMAND user USER", "the unit's process and its user"),
    "PI-GROUPS": ("GROUP...", "the groups of the unit's user"),
    "PI-SANDBOX": ("NoNewPrivs: N Seccomp: N CapBnd: HEX", "the running dashboard's privileges, from /proc"),
    "PI-GPIOCHIP": ("NAME LS-LINE", "/dev/gpiochip0's mode and owners"),
    "PI-GPIOINFO": ("TIME GPIOINFO-LINE", "gpioinfo's line for GPIO21: its holder and direction"),
    "PI-KILLED": ("MS ms pid PID", "the dashboard was killed with SIGKILL"),
    "PI-RESTARTED": ("MS ms pid PID restarts N", "systemd started it again, by its own clock"),
    "PI-NOT-RESTARTED": ("TIME STATE", "it did not"),
    "PI-JOURNAL": ("LINE", "one of the unit's journal lines"),
    "PI-OUTPUT": ("LINE", "one line the unit's processes wrote, of the whole boot"),
    "PI-NORULE-JOURNAL": ("", "the journal lines after it are those without the stand-in rule"),
    "PI-ENDED": ("status N result R state S pid P", "the unit after SIGTERM and RestartSec"),
    "PI-RULE": ("LS-LINE", "the stand-in udev rule, removed"),
    "PI-STILL-RUNNING": ("TIME STATE PID", "the unit without the pin, a while later"),
    "PI-OWNED": ("PATH", "a file the package owns, or its unit's link or cache"),
    "PI-PURGE": ("status N", "apt-get purge's exit status"),
    "PI-PURGE-LOG": ("LINE", "apt-get purge's output"),
    "PI-LEFT": ("PATH", "an owned file still there after the purge"),
    "PI-DPKG": ("STATUS", "dpkg's status of the package"),
    "PI-UNIT-FILE": ("present|absent", "whether systemd knows the unit"),
    "PI-USER": ("PASSWD-LINE|none", "the unit's user"),
    "PI-GROUP": ("GROUP-LINE|none", "the unit's group"),
    "PI-PROCESS": ("PID...|none", "a running dashboard"),
    "PI-LATE-DRIVER": ("START-US EXIT-US status N", "the unit that loads the KMS board's display driver late: "
                       "its start and end (systemd's monotonic clock) and exit status"),
    "PI-STARTS": ("NAME restarts N result R state S", "how the unit fared until the dashboard was on the screen"),
    "PI-UPGRADE-NOT-RUNNING": ("TIME STATE", "the unit started for the upgrade never ran"),
    "PI-UPGRADE-FROM": ("VERSION to VERSION pid PID groups GROUP...", "the upgrade starts, over the running unit"),
    "PI-UPGRADE": ("status N TIME", "apt-get install's exit status for the upgrade"),
    "PI-UPGRADE-LOG": ("LINE", "its output"),
    "PI-UPGRADED": ("VERSION STATUS pid PID state S enabled E groups GROUP...", "the package and the unit after it"),
    "PI-UPGRADED-EXE": ("PATH", "what the unit's process runs, \"(deleted)\" for a replaced file"),
    "PI-UPGRADE-JOURNAL": ("LINE", "one of the unit's journal lines from the upgrade on"),
    "PI-UPGRADE-PURGE": ("status N dpkg S unit S process P link L", "apt-get purge straight after the upgrade"),
    "PI-UPGRADE-KEPT": ("PASSWD-LINE groups GROUP...", "the unit's user after that purge"),
    "PI-READY": ("NAME TIME state S drawn yes|no started US ready US status TEXT",
                 "the unit's start job ended (READY=1): its state, whether its frame was on the screen then, "
                 "its process's start and its readiness (systemd's monotonic clock) and its status text"),
    "PI-FROZEN": ("TIME pid PID restarts N watchdog SPAN", "the dashboard is stopped with SIGSTOP"),
    "PI-THAWED": ("TIME pid PID restarts N", "the stopped process is gone and a new one drew on the screen"),
    "PI-NOT-THAWED": ("TIME STATE pid PID", "it did not come back"),
}

MARKER = re.compile(r"(?<![A-Za-z])PI-[A-Z][A-Z-]*(?![A-Za-z0-9_-])")

failed = False


def check(ok, what):
    global failed
    print(("PASS: " if ok else "FAIL: ") + what)
    sys.stdout.flush()
    failed |= not ok


class Report:
    """One report line: its marker, its words after the marker and the text
    after the marker as it stands."""

    def __init__(self, line):
        self.marker, _, self.text = line.partition(" ")
        self.words = self.text.split()


def read_log(path):
    """The report lines of a console log. The console ends lines with CR LF,
    and kernel messages may precede a marker on its line."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read().replace("\r", "")
    reports = []
    for line in text.split("\n"):
        m = MARKER.search(line)
        if m:
            reports.append(Report(line[m.start():]))
    return reports


def all_of(log, marker, name=None):
    return [r for r in log if r.marker == marker and (name is None or r.words[:1] == [name])]


def first(log, marker, name=None):
    return next(iter(all_of(log, marker, name)), None)


def stderr_lines(log, name):
    return [r.text.partition(" ")[2] for r in all_of(log, "PI-ERR", name)]


def global_line(log):
    """Pin 40's global GPIO number, from the samples' "gpio-NNN"."""
    for r in all_of(log, "PI-SAMPLE") + all_of(log, "PI-RESAMPLE"):
        m = re.search(r"gpio-(\d+) \(" + PIN_LINE + " ", r.text)
        if m:
            return m.group(1)
    return None


def held_by(r, holder):
    """Whether a sample shows pin 40 as an output held by holder (the
    kernel cuts the name to 20 characters)."""
    return re.search(r" out (hi|lo)", r.text) and re.search(r"\|" + re.escape(holder[:20]) + r" *\)", r.text)


def trace(log, line, events=("gpio_value",)):
    """The kernel's trace events on the line: (thread, event, ms, words
    after the line number), in order."""
    out = []
    for r in all_of(log, "PI-TRACE"):
        w = r.words
        at = next((i for i, x in enumerate(w) if x.rstrip(":") in events and x.endswith(":")), None)
        if at is None or at < 1 or len(w) <= at + 1 or w[at + 1] != line:
            continue
        out.append((w[0], w[at].rstrip(":"), float(w[at - 1].rstrip(":")) * 1000, w[at + 2:]))
    return out


def levels(events):
    """(ms, level) of each level set among the trace events."""
    return [(ms, int(rest[1])) for _, e, ms, rest in events if e == "gpio_value" and rest[:1] == ["set"]]


def halves(changes):
    return [b[0] - a[0] for a, b in zip(changes, changes[1:])]


def alternating(changes):
    return all(a[1] != b[1] for a, b in zip(changes, changes[1:]))


def wave(changes, what, min_halves):
    """Pin 40 starts high, alternates, and every half period after the first
    (which runs long while a program starts under emulation) is 1000 ms
    within the tolerance, over at least min_halves of them."""
    later = halves(changes)[1:]
    worst = max((abs(d - HALF_PERIOD_MS) for d in later), default=float("inf"))
    print(f"half periods{what} (ms):" + "".join(f" {d:.1f}" for d in halves(changes)))
    check(changes and changes[0][1] == 1, f"pin 40 starts high{what}")
    check(len(changes) > 1 and alternating(changes), f"its levels alternate over {len(changes)} changes{what}")
    check(len(later) >= min_halves, f"{len(later)} half periods after the first (need {min_halves}){what}")
    check(later and worst <= TOLERANCE_MS,
          f"every half period after the first is {HALF_PERIOD_MS} ms within {TOLERANCE_MS} ms{what} "
          f"(worst off by {worst:.1f} ms)")


def ended(log, what):
    check(first(log, "PI-END") is not None, f"the emulated board ran the whole {what} and powered off")


def toggler(path):
    """Two pin40_toggler processes: the first toggles pin 40 and is held up
    for 3 s; the second finds the pin busy and says so once, and after the
    first lets go, Start (SIGUSR1) has it take the pin."""
    log = read_log(path)
    ended(log, "observation")
    chips = first(log, "PI-CHIPS")
    check(chips and "gpiochip" in chips.text, f"the kernel has GPIO chips: {chips.text if chips else ''}")
    line = global_line(log)
    check(line is not None, f"a line named {PIN_LINE} was requested (global number {line})")
    samples = [r for r in all_of(log, "PI-SAMPLE") if PIN_LINE + " " in r.text]
    check(samples and all(re.search(r" out (hi|lo)", r.text) for r in samples),
          f"{PIN_LINE} is an output in all {len(samples)} samples")
    check(samples and all(held_by(r, "pin40_toggler") for r in samples), f"{PIN_LINE} is held by pin40_toggler")
    highs = sum(" hi" in r.text for r in samples)
    lows = sum(" lo" in r.text for r in samples)
    check(highs and lows, f"samples saw it both high ({highs}) and low ({lows})")

    events = trace(log, line, ("gpio_value", "gpio_direction"))
    directions = [rest for _, e, _, rest in events if e == "gpio_direction"]
    # The kernel traces the level of a line requested as output just before its direction.
    check(directions and directions[0][:1] == ["out"],
          f"its direction is set to output ({len(directions)} direction changes)")
    # The first thread to drive the line is the first toggler's; any other is
    # the second toggler's after Start. (The trace clock and /proc/uptime
    # differ by most of a second, so the markers' times cannot split them.)
    sets = [e for e in events if e[1] == "gpio_value" and e[3][:1] == ["set"]]
    first_thread = sets[0][0] if sets else None
    changes = levels(e for e in sets if e[0] == first_thread)
    after_start = levels(e for e in sets if e[0] != first_thread)

    check(changes and changes[0][1] == 1, "it starts high")
    check(len(changes) > 1 and alternating(changes), f"levels alternate over {len(changes)} changes")
    # The half period the toggler was stopped in lasts the 3 s stop and more,
    # and must be followed at once by 1 s halves again, with no burst of the
    # changes it missed.
    later = halves(changes)[1:]
    held = [i for i, d in enumerate(later) if d > HALF_PERIOD_MS + TOLERANCE_MS]
    others = [d for d in later if d <= HALF_PERIOD_MS + TOLERANCE_MS]
    if changes[1:]:
        print(f"first half period: {changes[1][0] - changes[0][0]:.1f} ms")
    print("half periods (ms):" + "".join(f" {d:.1f}" for d in later))
    check(first(log, "PI-HOLD") and first(log, "PI-CONTINUE"), "the toggler was stopped and continued 3 s later")
    held_ms = later[held[-1]] if held else 0
    check(len(held) == 1 and held_ms >= 3000 - TOLERANCE_MS, f"one half period spans the stop ({held_ms:.1f} ms)")
    resumed = len(later) - held[-1] - 1 if held else 0
    check(resumed >= 3, f"the wave resumed: {resumed} changes after it")
    shortest = min(later, default=0)
    check(shortest >= HALF_PERIOD_MS - TOLERANCE_MS,
          f"no half period is shorter than {HALF_PERIOD_MS - TOLERANCE_MS} ms (shortest {shortest:.1f} ms)")
    check(len(others) >= 2 * MIN_FULL_PERIODS,
          f"{len(others)} half periods measured after the first but the held one (need {2 * MIN_FULL_PERIODS})")
    worst = max((abs(d - HALF_PERIOD_MS) for d in others), default=float("inf"))
    check(worst <= TOLERANCE_MS,
          f"every other half period is {HALF_PERIOD_MS} ms within {TOLERANCE_MS} ms (worst off by {worst:.1f} ms)")

    check(first(log, "PI-ALIVE", "first") and not stderr_lines(log, "first"),
          "the first toggler is still running and reported nothing")
    check(first(log, "PI-ALIVE", "second"), "the second toggler keeps running after its failure")
    second_err = stderr_lines(log, "second")
    check(len(second_err) == 1, f"the second toggler reported exactly one line ({len(second_err)})")

    check(first(log, "PI-RELEASED") and first(log, "PI-RESTART"),
          "the first toggler let go of the line, then Start went to the second")
    resamples = [r for r in all_of(log, "PI-RESAMPLE") if PIN_LINE + " " in r.text]
    check(resamples and all(held_by(r, "pin40_toggler") for r in resamples),
          f"after Start {PIN_LINE} is an output held by pin40_toggler in all {len(resamples)} samples")
    wave(after_start, " after Start", 2)
    check(first(log, "PI-ALIVE", "restarted"), "the second toggler is still running after Start")
    check(second_err and re.search(BUSY, second_err[0]),
          f"it names pin 40, the line, the reason and the holder: {second_err[0] if second_err else ''}")


def dashboard(mode, path):
    """The dashboard on the board's screen: screen (drawing, pin 40,
    SIGTERM) or click (a toggler holds pin 40 at start, then Start and Close
    are clicked)."""
    log = read_log(path)
    ended(log, mode + " run")
    started, frame = first(log, "PI-START"), first(log, "PI-FIRST-FRAME")
    took = f"{float(frame.words[0]) - float(started.words[0]):.2f}" if started and frame else "?"
    check(frame is not None, f"the dashboard drew its first frame {took} s after it was started")
    line = global_line(log)
    events = [e for e in trace(log, line) if e[3][:1] == ["set"]]
    if mode == "screen":
        samples = [r for r in all_of(log, "PI-SAMPLE") if PIN_LINE + " " in r.text]
        check(samples and all(held_by(r, DASHBOARD) for r in samples),
              f"{PIN_LINE} is an output held by the dashboard in all {len(samples)} samples")
    busy = []
    if mode == "click":
        tablet = first(log, "PI-TABLET")
        check(tablet and "event0" in tablet.text,
              f"the emulated USB tablet is an input device: {tablet.text if tablet else ''}")
        busy = [t for t in stderr_lines(log, "dashboard")
                if re.fullmatch(DASHBOARD + ": " + BUSY + '; stop "pin40_toggler", then press Start', t)]
        check(len(busy) == 1, f"with the pin held by a toggler the dashboard said so in one line ({len(busy)})")
        resamples = [r for r in all_of(log, "PI-RESAMPLE") if PIN_LINE + " " in r.text]
        check(first(log, "PI-RELEASED") and resamples and all(held_by(r, DASHBOARD) for r in resamples),
              f"after a click on Start {PIN_LINE} is an output held by the dashboard in all {len(resamples)} samples")
        check(not stderr_lines(log, "holder"), "the toggler that held the pin reported nothing")
        # The holder drives the line first; the dashboard's toggler is the thread after it.
        events = [e for e in events if events and e[0] != events[0][0]]
    wave(levels(events), " after Start" if mode == "click" else " while the dashboard draws", 2 * MIN_FULL_PERIODS)
    what = "a click on Close" if mode == "click" else "SIGTERM"
    exit_ = first(log, "PI-EXIT")
    w = exit_.words if exit_ else []
    check(w[1:3] == ["status", "0"] and float(w[4]) <= PROMPT_S,
          f"after {what} the dashboard exits with status 0 within {PROMPT_S} s: {exit_.text if exit_ else ''}")
    others = [t for t in stderr_lines(log, "dashboard") if t not in busy]
    check(not others, "the dashboard wrote nothing else on stderr" + "".join("\n    " + t for t in others))


def held_by_dashboard(words):
    """Whether gpioinfo's line (its words) shows the pin as an output held by
    the dashboard, named "NAME" by libgpiod 1.x and consumer="NAME" by 2.x."""
    return "output" in words and bool({f'"{DASHBOARD}"', f'consumer="{DASHBOARD}"'} & set(words))


def install(directory, max_up_s):
    """The package installed on the SD card, under systemd: as installed,
    without the stand-in udev rule, purged; and the boot after the purge."""
    log = read_log(os.path.join(directory, "installed.log"))
    ended(log, "installed boot")
    up_under_the_unit(log, "installed", 3, max_up_s)
    w = first(log, "PI-GROUPS")
    check(w and "gpio" in w.words, f"{USER} is in the group gpio ({w.text if w else '?'})")
    w = first(log, "PI-GPIOCHIP", "installed")
    check(w and w.words[1].startswith("crw-rw----") and w.words[4] == "gpio",
          f"the stand-in udev rule gives /dev/gpiochip0 to the group gpio ({' '.join(w.words[1:5]) if w else '?'})")
    infos = all_of(log, "PI-GPIOINFO")
    held = [r for r in infos if held_by_dashboard(r.words)]
    check(len(infos) >= 3 and len(held) == len(infos),
          f"gpioinfo shows {PIN_LINE} as an output held by the dashboard in {len(held)} of {len(infos)} samples")
    line = global_line(log)
    changes = levels(trace(log, line))
    check(len(changes) >= 4 and alternating(changes) and {c[1] for c in changes} == {0, 1},
          f"the kernel's trace: pin 40 ({PIN_LINE}, global {line}) set {len(changes)} times, "
          f"alternating between both levels ({''.join(str(c[1]) for c in changes)})")

    split = next((i for i, r in enumerate(log) if r.marker == "PI-NORULE-JOURNAL"), len(log))
    journal = all_of(log[:split], "PI-JOURNAL")
    pin_lines = [r.text for r in journal if "pin 40" in r.text]
    check(journal and not pin_lines, f"with the stand-in rule the dashboard has the pin: no complaint in the journal {pin_lines}")

    restarts_and_ends(log)

    w = first(log, "PI-GPIOCHIP", "norule")
    check(w and w.words[1].startswith("crw-------") and w.words[4] == "root",
          f"without the stand-in udev rule /dev/gpiochip0 is root's alone ({' '.join(w.words[1:5]) if w else '?'})")
    pin_lines = [r.text for r in all_of(log[split:], "PI-JOURNAL") if "pin 40" in r.text]
    check(len(pin_lines) == 1 and "Permission denied" in pin_lines[0] and "gpio group" in pin_lines[0],
          f"the journal has the dashboard's one line naming the fix: {pin_lines}")
    # What the unit's sandbox denies shows in its journal: a failed open or
    # ioctl in the dashboard's lines, a denied system call as a death by SIGSYS.
    denied = re.compile(r"Operation not permitted|Permission denied|EPERM|EACCES|status=31/SYS")
    denials = [r.text for r in all_of(log, "PI-JOURNAL") if denied.search(r.text)]
    check(denials == pin_lines,
          f"nothing but the pin is denied in the unit's journal {[d for d in denials if d not in pin_lines]}")
    sandboxed(log)
    screens = [r.text for r in all_of(log, "PI-JOURNAL") if "showing on" in r.text]
    check(len(screens) == 3 and all(re.fullmatch(DASHBOARD + ": " + FB_SCREEN, t) for t in screens),
          f"each of its 3 starts took linuxfb on /dev/fb0 by itself and said so in one line {screens}")
    still = first(log, "PI-STILL-RUNNING")
    check(still and still.words[1] == "active", "the dashboard keeps running without the pin")

    owned = [r.text for r in all_of(log, "PI-OWNED")]
    purge = first(log, "PI-PURGE")
    check(purge and purge.words == ["status", "0"], "apt-get purge succeeds")
    left = [r.text for r in all_of(log, "PI-LEFT")]
    check(PROGRAM in owned and not left,
          f"every file the package installed, the enable link and the cache are gone "
          f"({len(owned)} checked, left: {left})")
    package_gone(log, "after the purge")

    log = read_log(os.path.join(directory, "purged.log"))
    ended(log, "boot after the purge")
    package_gone(log, "next boot")
    w = first(log, "PI-PROCESS")
    check(w and w.words == ["none"], "next boot: no dashboard process")


def up_under_the_unit(log, stage, starts, max_up_s):
    """The board boots to the console with the unit enabled; the dashboard
    is on the screen in time, and each of its starts runs as its user."""
    w = first(log, "PI-DEFAULT-TARGET")
    check(w and w.words == ["multi-user.target"], "the board boots to the console (multi-user.target)")
    w = first(log, "PI-ENABLED")
    check(w and w.words == ["enabled"], f"{UNIT} is enabled")
    up = first(log, "PI-DRAWN", stage)
    check(up and float(up.words[1]) <= max_up_s,
          f"the dashboard is on the screen {up.words[1] if up else '(never)'} s after the kernel started "
          f"(at most {max_up_s:g} s)")
    running = all_of(log, "PI-RUNNING")
    check(len(running) == starts and all(r.words[-1] == USER for r in running),
          f"each of its {starts} starts runs as {USER}, not root ({', '.join(r.words[-1] for r in running)})")


def restarts_and_ends(log):
    """SIGKILL: systemd starts it again; SIGTERM: status 0, and it stays down."""
    killed, restarted = first(log, "PI-KILLED"), first(log, "PI-RESTARTED")
    gap = (int(restarted.words[0]) - int(killed.words[0])) / 1000 if killed and restarted else None
    check(gap is not None and gap <= 10,
          f"after SIGKILL systemd starts it again ({'%.1f s later' % gap if gap is not None else 'never'}, "
          "RestartSec 2 s, at most 10 s)")
    w = first(log, "PI-ENDED")
    check(w and w.words == ["status", "0", "result", "success", "state", "inactive", "pid", "0"],
          f"ended as Close ends it (SIGTERM), it exits with status 0 and stays down ({w.text if w else 'no report'})")


def sandboxed(log):
    w = first(log, "PI-SANDBOX")
    status = dict(zip(w.words[0::2], w.words[1::2])) if w else {}
    check(status == {"CapBnd:": "0000000000000000", "NoNewPrivs:": "1", "Seccomp:": "2"},
          f"the dashboard runs without capabilities, under a system-call filter ({w.text if w else '?'})")


def seconds(span):
    """systemd's time span as systemctl show prints it ("10s", "1min 30s",
    "500ms") in seconds; None if it is not one."""
    units = {"us": 1e-6, "ms": 1e-3, "s": 1, "min": 60, "h": 3600}
    parts = re.findall(r"([0-9.]+)(us|ms|s|min|h)", span)
    if not parts or "".join(n + u for n, u in parts) != span.replace(" ", ""):
        return None
    return sum(float(n) * units[u] for n, u in parts)


def readiness(log, late_exit_us, screen):
    """The unit's start ended (READY=1) with its first frame on the screen,
    after the late display driver came (never while it had no screen), and
    its status text is its line naming the screen."""
    r = first(log, "PI-READY", "kms")
    w = r.words if r else []
    fields = dict(zip(w[2:10:2], w[3:10:2]))
    status = r.text.partition(" status ")[2] if r else ""
    started, ready = fields.get("started", ""), fields.get("ready", "")
    timed = started.isdigit() and ready.isdigit()
    check(fields.get("state") == "active" and fields.get("drawn") == "yes",
          f"when its unit's start ended (READY=1) its first frame was on the screen ({r.text if r else 'no report'})")
    check(timed and late_exit_us is not None and int(started) < late_exit_us < int(ready),
          "it was not ready while it had no screen: ready "
          f"{'%.1f s' % ((int(ready) - int(started)) / 1e6) if timed else '(never)'} after its start, "
          "after the display driver came")
    check(screen is not None and status == screen.partition(": ")[2],
          f"its status text is its line naming the screen ({status!r})")


def watchdog_restart(log):
    """SIGSTOP: systemd's watchdog kills it and starts it again, and it is back
    on the screen within the watchdog's period and a restart."""
    frozen, thawed = first(log, "PI-FROZEN"), first(log, "PI-THAWED")
    fw, tw = (frozen.words if frozen else []), (thawed.words if thawed else [])
    period = seconds(" ".join(fw[6:])) if len(fw) >= 7 else None
    check(period is not None and period > 0, f"the unit has a watchdog ({' '.join(fw[6:]) or '?'})")
    gap = float(tw[0]) - float(fw[0]) if len(tw) == 5 and fw else None
    check(gap is not None and period is not None and period <= gap <= period + WATCHDOG_RESTART_S,
          f"stopped with SIGSTOP, a new process of it drew on the screen "
          f"{'%.1f s' % gap if gap is not None else 'never'} later "
          f"(the watchdog's {period} s and at most {WATCHDOG_RESTART_S} s for the restart)")
    check(len(tw) == 5 and len(fw) >= 7 and tw[2] != fw[2] and int(tw[4]) == int(fw[4]) + 1,
          f"it is a new process, and the unit's restarts grew by one "
          f"({frozen.text if frozen else '?'}; {thawed.text if thawed else '?'})")
    journal = [r.text for r in all_of(log, "PI-JOURNAL")]
    check(any("Failed with result 'watchdog'" in t for t in journal),
          "the journal says the watchdog ended it (\"Failed with result 'watchdog'\")")
    check(first(log, "PI-DRAWN", "watchdog") is not None, "after the watchdog's restart it puts a frame on the card")


def kms(directory, max_up_s, mode, watchdog=False):
    """The package installed on the SD card, booted on a board whose screen
    is a KMS card of that mode ("400x1280"): the unit as shipped shows it
    through eglfs, turned a quarter turn where the mode is portrait; with
    watchdog, also stopped (SIGSTOP) and brought back by systemd's watchdog."""
    log = read_log(os.path.join(directory, "kms.log"))
    ended(log, "boot on the KMS screen")
    # Three starts: at boot, after SIGKILL, and again for the click; and one
    # after the watchdog.
    starts = 4 if watchdog else 3
    late = first(log, "PI-LATE-DRIVER")
    w = late.words if late else []
    late_s = (int(w[1]) - int(w[0])) / 1e6 if len(w) == 4 and w[0].isdigit() and w[1].isdigit() else None
    late_exit_us = int(w[1]) if late_s is not None else None
    check(late_s is not None and late_s >= LATE_DRIVER_S and w[3] == "0",
          f"the display driver was loaded {'%.1f s' % late_s if late_s is not None else 'never'} after the "
          f"dashboard's unit had started (at least {LATE_DRIVER_S} s)")
    w = first(log, "PI-STARTS", "kms")
    check(w and w.words[1:] == ["restarts", "0", "result", "success", "state", "active"],
          f"the dashboard was on the screen from the unit's first start: no restarts, no start limit hit "
          f"({w.text if w else 'no report'})")
    up_under_the_unit(log, "kms", starts, max_up_s)
    check(first(log, "PI-DRAWN", "restarted") is not None, "after the restart it puts a frame on the card again")
    restarts_and_ends(log)
    timeouts = [r.text for r in all_of(log, "PI-JOURNAL") if "Watchdog timeout" in r.text]
    check(len(timeouts) == (1 if watchdog else 0),
          f"the watchdog fired {'once, for SIGSTOP' if watchdog else 'never'} {timeouts}")
    if watchdog:
        watchdog_restart(log)
    tablet = first(log, "PI-TABLET")
    check(tablet and "event0" in tablet.words, f"the emulated tablet is an input device: {tablet.text if tablet else ''}")
    exit_, ends = first(log, "PI-EXIT", "click"), all_of(log, "PI-ENDED")
    w = exit_.words if exit_ else []
    check(w[1:3] == ["status", "0"] and float(w[4]) <= PROMPT_S and len(ends) == 2 and
          ends[1].words == ["status", "0", "result", "success", "state", "inactive", "pid", "0"],
          f"after a click on Close it exits with status 0 within {PROMPT_S} s and stays down: "
          f"{exit_.text if exit_ else ''}; {ends[-1].text if ends else ''}")
    sandboxed(log)
    # All it wrote, over every start: the screen it chose, the pin it cannot
    # have and Qt's note on the software renderer, once each.
    output = [r.text for r in all_of(log, "PI-OUTPUT")]
    screens = [t for t in output if re.fullmatch(DASHBOARD + ": " + KMS_SCREEN, t)]
    check(len(screens) == starts, f"each of its {starts} starts chose the KMS card and named it in one line {screens}")
    width, height = (int(n) for n in mode.split("x"))
    turn = f", {mode}: turned 90 degrees)" if height > width else "connected)"
    check(screens and all(re.search(re.escape(turn) + "(" + WAITED + ")?$", t) for t in screens),
          f"on its {mode} screen each start said " + ("that it turned the picture" if height > width else "nothing of a turn") +
          f" (ends in '{turn}')")
    # The first start found no card, said it waits, and took the card when it came.
    waiting = [t for t in output if re.fullmatch(DASHBOARD + ": " + WAITING, t)]
    check(len(waiting) == 1 and screens and output.index(waiting[0]) < output.index(screens[0]) and
          re.search(WAITED + "$", screens[0]) and not any(re.search(WAITED, t) for t in screens[1:]),
          f"its first start waited for the late card and said so in one line, then showed on it {waiting}")
    readiness(log, late_exit_us, screens[0] if screens else None)
    screens += waiting
    pins = [t for t in output if re.fullmatch(DASHBOARD + ": " + NO_PIN, t)]
    check(len(pins) == starts, f"each start said in one line that the board has no pin 40 {pins}")
    llvmpipe = [t for t in output if t == LLVMPIPE]
    check(len(llvmpipe) == starts, f"each start drew through Mesa's llvmpipe, as Qt says in one line ({len(llvmpipe)})")
    others = [t for t in output if t not in screens and t not in pins and t not in llvmpipe]
    check(output and not others, "it wrote nothing else" + "".join("\n    " + t for t in others))
    denied = re.compile(r"Operation not permitted|Permission denied|EPERM|EACCES|status=31/SYS")
    denials = [r.text for r in all_of(log, "PI-JOURNAL") if denied.search(r.text)]
    check(not denials, f"nothing is denied in the unit's journal {denials}")
    limit = [r.text for r in all_of(log, "PI-JOURNAL") if re.search(r"start-limit-hit|Start request repeated too quickly", r.text)]
    check(not limit, f"the unit never hit its start limit {limit}")


def package_gone(log, what):
    w = first(log, "PI-DPKG")
    check(w and (w.words in ([], ["un"], ["pn"]) or w.text.startswith("dpkg-query: no packages found")),
          f"{what}: dpkg knows the package no more ({w.text if w else '?'})")
    w = first(log, "PI-UNIT-FILE")
    check(w and w.words == ["absent"], f"{what}: the unit is gone")
    # Debian keeps system users: files they owned may remain.
    user, group = first(log, "PI-USER"), first(log, "PI-GROUP")
    check(user and group and user.text.startswith(USER + ":") and user.text.endswith(":/nonexistent:/usr/sbin/nologin")
          and group.text.startswith(USER + ":"),
          f"{what}: the system user and the group {USER} stay, as Debian keeps them "
          f"({user.text if user else '?'}; {group.text if group else '?'})")


def upgrade(directory):
    """The package's next version installed with apt over the running
    dashboard, under systemd, then purged."""
    log = read_log(os.path.join(directory, "kms.log"))
    start = first(log, "PI-UPGRADE-FROM")
    check(start is not None and first(log, "PI-UPGRADE-NOT-RUNNING") is None,
          f"the unit runs before the upgrade ({start.text if start else 'not running'})")
    if start is None:
        return
    w = start.words
    old_version, new_version, old_pid, groups = w[0], w[2], w[4], w[6:]
    status = first(log, "PI-UPGRADE")
    output = [r.text for r in all_of(log, "PI-UPGRADE-LOG")]
    asked = [t for t in output if re.search(r"Configuration file '|\[Y/n\]|\(Y/I/N/O/D/Z\)", t)]
    check(status and status.words[:2] == ["status", "0"] and not asked,
          f"apt-get installs {new_version} over {old_version} with no terminal, asking nothing "
          f"({status.text if status else 'no report'}; {asked})")
    after = first(log, "PI-UPGRADED")
    w = after.words if after else []
    check(w[:2] == [new_version, "installed"] and w[3] != old_pid and w[5] == "active" and w[7] == "enabled",
          f"after it {new_version} is installed and the unit, still enabled, runs a new process "
          f"({after.text if after else 'no report'}; before: pid {old_pid})")
    check(w[9:] == groups and groups, f"{USER} keeps its groups {groups} ({' '.join(w[9:])})")
    exe = first(log, "PI-UPGRADED-EXE")
    check(exe and exe.text == "/usr/bin/" + DASHBOARD,
          f"the new process runs the binary the upgrade unpacked ({exe.text if exe else '?'})")
    journal = [r.text for r in all_of(log, "PI-UPGRADE-JOURNAL")]
    starts = [t for t in journal if t.startswith("Started ")]
    stops = [t for t in journal if t.startswith("Stopping ")]
    check(len(starts) == 1 and len(stops) == 1, f"the upgrade restarted the unit once: {stops + starts}")
    purge = first(log, "PI-UPGRADE-PURGE")
    w = purge.words if purge else []
    check(w[:2] == ["status", "0"] and w[3] in ("un", "pn", "none") and w[5] in ("inactive", "failed") and w[7:] == [
        "none", "link", "none"], f"apt-get purge straight from installed stops the unit and removes it with its enable link "
          f"({purge.text if purge else 'no report'})")
    kept = first(log, "PI-UPGRADE-KEPT")
    check(kept and kept.text.startswith(USER + ":") and kept.words[-len(groups):] == groups,
          f"the purge keeps the system user in its groups, as Debian keeps system users ({kept.text if kept else '?'})")


def cpu_figures(log, first, last):
    """CPU in percent of the core between the PI-CPU and PI-TASK lines
    labelled FIRST and LAST: all threads, the main one as gui, the others by
    name, and how busy the core was. None if either is missing."""
    cpu = {r.words[0]: r.words[1:] for r in all_of(log, "PI-CPU")}
    if first not in cpu or last not in cpu:
        return None
    span_ns = (float(cpu[last][0]) - float(cpu[first][0])) * 1e9
    ns, names = {}, {}
    for r in all_of(log, "PI-TASK"):
        ns[r.words[0], r.words[1]] = int(r.words[2])
        names[r.words[1]] = r.words[3]
    used = {tid: ns.get((last, tid), 0) - ns.get((first, tid), 0) for tid in names}
    gui = min(names, key=int)
    by_name = {}
    for tid, d in used.items():
        if tid != gui:
            by_name[names[tid]] = by_name.get(names[tid], 0) + d
    # /proc/stat's "cpu user nice system idle iowait ...": idle and iowait are the core's idle time.
    stat = {k: [int(x) for x in cpu[k][2:]] for k in (first, last)}
    idle = (stat[last][3] + stat[last][4]) - (stat[first][3] + stat[first][4])
    total = sum(stat[last]) - sum(stat[first])
    line = f" cpu_pct={100 * sum(used.values()) / span_ns:.2f} gui_pct={100 * used[gui] / span_ns:.2f}"
    line += "".join(f" {n}_pct={100 * d / span_ns:.2f}" for n, d in by_name.items())
    return line + f" core_busy_pct={100 * (1 - idle / total):.2f}"


def figures(label, path):
    """A bench run's figures: a line with CPU in percent of the one emulated
    core over the observed time after the first frame, first frame and peak
    RSS; and, where the run observed again once settled, a line "warm" with
    CPU over that time."""
    log = read_log(path)
    cpu = cpu_figures(log, "begin", "end")
    if cpu is None:
        print(f"pi {label} failed=1")
        return 1
    memory = first(log, "PI-MEMORY")
    peak_kb = int(memory.words[memory.words.index("VmHWM:") + 1]) if memory else 0
    started, frame = first(log, "PI-START"), first(log, "PI-FIRST-FRAME")
    # Nothing reaches the screen on the offscreen platform: no first frame.
    line = f"pi {label}"
    if started and frame:
        line += f" first_frame_s={float(frame.words[0]) - float(started.words[0]):.2f}"
    print(f"{line}{cpu} peak_rss_mb={peak_kb / 1024:.1f}")
    warm = cpu_figures(log, "warm-begin", "warm-end")
    if warm is not None:
        print(f"pi {label} warm{warm}")
    return 0


def declared(paths):
    """Every marker the guest's scripts write is declared in REPORTS, and
    every declared marker is written by one of them."""
    written = set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for number, text in enumerate(f, 1):
                for marker in MARKER.findall(text):
                    written.add(marker)
                    check(marker in REPORTS, f"{path}:{number}: {marker} is declared")
    unused = sorted(set(REPORTS) - written)
    check(not unused, f"every declared marker is written by a guest script (not: {' '.join(unused)})")


def main(args):
    if args[:1] == ["toggler"] and len(args) == 2:
        toggler(args[1])
    elif args[:1] == ["dashboard"] and len(args) == 3 and args[1] in ("screen", "click"):
        dashboard(args[1], args[2])
    elif args[:1] == ["install"] and len(args) == 3:
        install(args[1], float(args[2]))
    elif args[:1] == ["kms"] and len(args) in (4, 5) and args[4:] in ([], ["watchdog"]):
        kms(args[1], float(args[2]), args[3], args[4:] == ["watchdog"])
    elif args[:1] == ["upgrade"] and len(args) == 2:
        upgrade(args[1])
    elif args[:1] == ["figures"] and len(args) == 3:
        return figures(args[1], args[2])
    elif args[:1] == ["declared"] and len(args) > 1:
        declared(args[1:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
