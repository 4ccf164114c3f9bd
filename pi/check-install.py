#!/usr/bin/python3
"""Checks the two boots of the emulated Raspberry Pi's image from their
console logs (the test harness's PI-* lines; pi_screen checks the
screenshots):

    check-install.py DIR MAX_UP_S

DIR holds installed.log and purged.log. Prints one PASS or FAIL line per
claim; exits 1 on any FAIL.
"""
import os
import re
import sys

USER = "_randomdial"
PROGRAM = "/usr/bin/gui_1280_400_random_dial"
UNIT = "gui-1280-400-random-dial.service"

failed = False


def check(ok, what):
    global failed
    print(("PASS: " if ok else "FAIL: ") + what)
    failed |= not ok


def lines(path):
    """The harness's lines, as lists of words (the console ends lines with
    CR LF, and kernel messages may precede a marker on its line)."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    out = []
    for line in text.replace("\r", "").split("\n"):
        at = line.find("PI-")
        if at >= 0:
            out.append(line[at:].split())
    return out


def first(log, marker):
    return next((w for w in log if w[0] == marker), None)


def all_of(log, marker):
    return [w for w in log if w[0] == marker]


def boot_ended(log, stage):
    check(first(log, "PI-END") is not None, f"{stage} boot: the harness ran to its end")


def installed(d, max_up_s):
    log = lines(os.path.join(d, "installed.log"))
    boot_ended(log, "installed")
    w = first(log, "PI-DEFAULT-TARGET")
    check(w is not None and w[1:] == ["multi-user.target"], "the board boots to the console (multi-user.target)")
    w = first(log, "PI-ENABLED")
    check(w is not None and w[1:] == ["enabled"], f"{UNIT} is enabled")
    up = next((w for w in all_of(log, "PI-DRAWN") if w[1] == "installed"), None)
    check(up is not None and float(up[2]) <= max_up_s,
          f"the dashboard is on the screen {up[2] if up else '(never)'} s after the kernel started "
          f"(at most {max_up_s} s)")
    running = all_of(log, "PI-RUNNING")
    check(len(running) == 3 and all(w[-1] == USER for w in running),
          f"the unit's process runs as {USER}, not root (" +
          ", ".join(w[-1] for w in running) + ")")
    w = first(log, "PI-GROUPS")
    check(w is not None and "gpio" in w[1:], f"{USER} is in the group gpio ({' '.join(w[1:]) if w else '?'})")
    w = first(log, "PI-GPIOCHIP")
    check(w is not None and w[1] == "installed" and w[2].startswith("crw-rw----") and w[5] == "gpio",
          "the stand-in udev rule gives /dev/gpiochip0 to the group gpio (" + (" ".join(w[2:6]) if w else "?") + ")")
    infos = all_of(log, "PI-GPIOINFO")
    held = [w for w in infos if "output" in w and '"gui_1280_400_random_dial"' in w]
    check(len(infos) >= 3 and len(held) == len(infos),
          f"gpioinfo shows GPIO21 as an output held by the dashboard in {len(held)} of {len(infos)} samples")
    values = [re.search(r"gpio_value: 2015 set (\d)", " ".join(w)) for w in all_of(log, "PI-TRACE")]
    values = [m.group(1) for m in values if m]
    alternating = all(a != b for a, b in zip(values, values[1:]))
    check(len(values) >= 4 and alternating and set(values) == {"0", "1"},
          f"the kernel's trace: pin 40 (GPIO21, global 2015) set {len(values)} times, "
          f"alternating between both levels ({''.join(values)})")

    split = next((i for i, w in enumerate(log) if w[0] == "PI-NORULE-JOURNAL"), len(log))
    journal = all_of(log[:split], "PI-JOURNAL")
    pin_lines = [" ".join(w[1:]) for w in journal if "pin 40" in " ".join(w)]
    check(journal and not pin_lines, f"with the stand-in rule the dashboard has the pin: no complaint in the journal {pin_lines}")

    killed, restarted = first(log, "PI-KILLED"), first(log, "PI-RESTARTED")
    gap = (int(restarted[1]) - int(killed[1])) / 1000 if killed and restarted else None
    check(gap is not None and gap <= 10,
          f"after SIGKILL systemd starts it again ({'%.1f s later' % gap if gap is not None else 'never'}, "
          "RestartSec 2 s, at most 10 s)")

    w = first(log, "PI-ENDED")
    check(w is not None and w[1:] == ["status", "0", "result", "success", "state", "inactive", "pid", "0"],
          f"ended as Close ends it (SIGTERM), it exits with status 0 and stays down ({' '.join(w[1:]) if w else 'no report'})")


def norule(d):
    log = lines(os.path.join(d, "installed.log"))
    w = next((w for w in all_of(log, "PI-GPIOCHIP") if w[1] == "norule"), None)
    check(w is not None and w[2].startswith("crw-------") and w[5] == "root",
          "without the stand-in udev rule /dev/gpiochip0 is root's alone (" + (" ".join(w[2:6]) if w else "?") + ")")
    split = next((i for i, w in enumerate(log) if w[0] == "PI-NORULE-JOURNAL"), len(log))
    pin_lines = [" ".join(w[1:]) for w in all_of(log[split:], "PI-JOURNAL") if "pin 40" in " ".join(w)]
    check(len(pin_lines) == 1 and "Permission denied" in pin_lines[0] and "gpio group" in pin_lines[0],
          f"the journal has the dashboard's one line naming the fix: {pin_lines}")
    # What the unit's sandbox denies shows in its journal: a failed open or
    # ioctl in the dashboard's lines, a denied system call as a death by SIGSYS.
    denied = re.compile(r"Operation not permitted|Permission denied|EPERM|EACCES|status=31/SYS")
    denials = [" ".join(w[1:]) for w in all_of(log, "PI-JOURNAL") if denied.search(" ".join(w))]
    check(denials == pin_lines,
          f"nothing but the pin is denied in the unit's journal {[d for d in denials if d not in pin_lines]}")
    w = first(log, "PI-SANDBOX")
    status = dict(zip(w[1::2], w[2::2])) if w else {}
    check(status == {"CapBnd:": "0000000000000000", "NoNewPrivs:": "1", "Seccomp:": "2"},
          f"the dashboard runs without capabilities, under a system-call filter ({' '.join(w[1:]) if w else '?'})")
    still = first(log, "PI-STILL-RUNNING")
    check(still is not None and still[2] == "active", "the dashboard keeps running without the pin")

    owned = [w[1] for w in all_of(log, "PI-OWNED")]
    purge = first(log, "PI-PURGE")
    check(purge is not None and purge[1:] == ["status", "0"], "apt-get purge succeeds")
    left = [w[1] for w in all_of(log, "PI-LEFT")]
    check(PROGRAM in owned and not left,
          f"every file the package installed, the enable link, the drop-in and the cache are gone "
          f"({len(owned)} checked, left: {left})")
    after_purge(log, "after the purge")


def after_purge(log, what):
    w = first(log, "PI-DPKG")
    gone = w is not None and (w[1:] in ([], ["un"], ["pn"]) or " ".join(w[1:]).startswith("dpkg-query: no packages found"))
    check(gone, f"{what}: dpkg knows the package no more ({' '.join(w[1:]) if w else '?'})")
    w = first(log, "PI-UNIT-FILE")
    check(w is not None and w[1] == "absent", f"{what}: the unit is gone")
    check((first(log, "PI-USER") or ["", "?"])[1:] == ["none"] and (first(log, "PI-GROUP") or ["", "?"])[1:] == ["none"],
          f"{what}: the user and the group {USER} are gone")


def purged(d):
    log = lines(os.path.join(d, "purged.log"))
    boot_ended(log, "purged")
    after_purge(log, "next boot")
    w = first(log, "PI-PROCESS")
    check(w is not None and w[1:] == ["none"], "next boot: no dashboard process")


if __name__ == "__main__":
    directory, max_up = sys.argv[1], float(sys.argv[2])
    installed(directory, max_up)
    norule(directory)
    purged(directory)
    sys.exit(1 if failed else 0)
