#!/usr/bin/python3
"""pi/check.py judges the emulated boards' console logs: a fault in pin 40's
wave, the dashboard's exit or its stderr, or in an upgrade of the package
fails it, a sound log passes, and every report line the guest's scripts
write is declared."""
import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
spec = importlib.util.spec_from_file_location("check", os.path.join(ROOT, "pi", "check.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

SAMPLE = "gpio-2015 (GPIO21              |gui_1280_400_random_) out hi"


def screen_log(halves_ms=(1300,) + (1000,) * 9, first_level=1, levels=None,
               exit_line="sigterm status 0 after 0.10 s", stderr=()):
    """A console log of the dashboard's screen run: pin 40 set at the given
    half periods, as the kernel's trace shows it."""
    lines = ["[    1.0] some kernel message", "PI-START 5.00", "PI-FIRST-FRAME 6.31"]
    lines += [f"PI-SAMPLE {20 + i / 2:.2f} {SAMPLE}" for i in range(4)]
    at, level = 10.0, first_level
    sets = []
    for i in range(len(halves_ms) + 1):
        sets.append(level if levels is None else levels[i])
        lines.append(f"PI-TRACE  gui_1280_400_ra-92  [000] .....  {at:.6f}: gpio_value: 2015 set {sets[-1]}")
        if i < len(halves_ms):
            at += halves_ms[i] / 1000
        level = 1 - level
    lines.append(f"PI-EXIT {exit_line}")
    lines += [f"PI-ERR dashboard {line}" for line in stderr]
    lines.append("PI-END")
    return "\r\n".join(lines) + "\r\n"


def judge(text):
    """check.py dashboard screen on the log: whether it passed, and its output."""
    with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as f:
        f.write(text)
    out = io.StringIO()
    try:
        check.failed = False
        with contextlib.redirect_stdout(out):
            check.dashboard("screen", f.name)
    finally:
        os.unlink(f.name)
    return not check.failed, out.getvalue()


SCREEN_LINE = "gui_1280_400_random_dial: showing on /dev/dri/card0 through eglfs (Virtual-1 connected)"
PIN_LINE = "gui_1280_400_random_dial: pin 40 (GPIO21): no line named GPIO21 on gpiochip0; not a Raspberry Pi?"
LLVMPIPE = "Running on a software rasterizer (LLVMpipe), expect limited performance."
WAITING_LINE = ("gui_1280_400_random_dial: no DRM card with a connector in /sys/class/drm yet (and no /dev/fb0): "
                "waiting up to 30 s for one")
# The first start waits for the display driver, which comes late; the two after find the card at once.
LATE_OUTPUT = (WAITING_LINE, SCREEN_LINE + " after waiting 12.5 s", PIN_LINE, LLVMPIPE) + (SCREEN_LINE, PIN_LINE, LLVMPIPE) * 2


READY = ("state active drawn yes started 12000000 ready 29000000 status "
         + SCREEN_LINE.partition(": ")[2] + " after waiting 12.5 s")
# SIGSTOP at 53 s; the watchdog (10 s) and a restart bring it back at 70.5 s.
WATCHDOG_LINES = ["PI-FROZEN 53.0 pid 420 restarts 1 watchdog 10s",
                  "PI-THAWED 70.5 pid 430 restarts 2", "PI-DRAWN watchdog 70.6",
                  "PI-RUNNING watchdog 70.7 pid 430 gui_1280_400_ra user _randomdial"]
WATCHDOG_JOURNAL = ["gui-1280-400-random-dial.service: Watchdog timeout (limit 10s)!",
                    "gui-1280-400-random-dial.service: Killing process 420 (gui_1280_400_ra) with signal SIGKILL.",
                    "gui-1280-400-random-dial.service: Main process exited, code=killed, status=9/KILL",
                    "gui-1280-400-random-dial.service: Failed with result 'watchdog'."]


def kms_log(output=LATE_OUTPUT, journal=(), ended="status 0 result success state inactive pid 0",
            user="_randomdial", click="click status 0 after 0.31 s", late="12000000 27100000 status 0",
            starts="restarts 0 result success state active", ready=READY, watchdog=()):
    """A console log of the SD card's boot on the board with a KMS screen;
    `watchdog`, the lines of the SIGSTOP and the watchdog's restart."""
    lines = ["PI-HARNESS kms 20.1", f"PI-READY kms 20.2 {ready}", "PI-DEFAULT-TARGET multi-user.target", "PI-ENABLED enabled",
             "PI-DRAWN kms 31.5", f"PI-RUNNING kms 31.6 pid 400 gui_1280_400_ra user {user}",
             "PI-SHOT kms", f"PI-LATE-DRIVER {late}", f"PI-STARTS kms {starts}", "PI-SHOT kms-later",
             "PI-SANDBOX NoNewPrivs: 1 Seccomp: 2 CapBnd: 0000000000000000",
             "PI-KILLED 45000 ms pid 400", "PI-RESTARTED 47100 ms pid 420 restarts 1",
             "PI-DRAWN restarted 52.0", f"PI-RUNNING restarted 52.1 pid 420 gui_1280_400_ra user {user}"]
    lines += list(watchdog)
    lines += [f"PI-ENDED {ended}", "PI-TABLET by-path event0 mice",
             "PI-DRAWN clicked 60.0", f"PI-RUNNING clicked 60.1 pid 440 gui_1280_400_ra user {user}",
             "PI-CLICK pushButton_2 65.0", f"PI-EXIT {click}",
             "PI-ENDED status 0 result success state inactive pid 0"]
    lines += [f"PI-JOURNAL {line}" for line in journal]
    lines += [f"PI-OUTPUT {line}" for line in output]
    lines.append("PI-END kms 70.2")
    return "\r\n".join(lines) + "\r\n"


def judge_kms_boot(judgement, text):
    """JUDGEMENT (check.py's kms, upgrade) on the log of the KMS boot, as its
    directory's kms.log: whether it passed, and its output."""
    with tempfile.TemporaryDirectory() as directory:
        with open(os.path.join(directory, "kms.log"), "w") as f:
            f.write(text)
        out = io.StringIO()
        check.failed = False
        with contextlib.redirect_stdout(out):
            judgement(directory)
    return not check.failed, out.getvalue()


def judge_kms(text, mode="1280x400", watchdog=False):
    """check.py kms on the log of a board with a screen of that mode (with
    its watchdog's proof): whether it passed, and its output."""
    return judge_kms_boot(lambda directory: check.kms(directory, 300, mode, watchdog), text)


UNIT_NAME = "gui-1280-400-random-dial.service - Random dial dashboard on the console (Qt eglfs)"
RESTART = (f"Stopping {UNIT_NAME}...", f"Stopped {UNIT_NAME}.", f"Started {UNIT_NAME}.", SCREEN_LINE)
GROUPS = "_randomdial video input render gpio"


def upgrade_log(status="status 0 80.5", apt=("Unpacking gui-1280-400-random-dial (0.1.0-1+1) over (0.1.0-1) ...",),
                after=f"0.1.0-1+1 installed pid 843 state active enabled enabled groups {GROUPS}",
                exe="/usr/bin/gui_1280_400_random_dial", journal=RESTART,
                purge="status 0 dpkg none unit inactive process none link none",
                kept=f"_randomdial:x:100:105:Random dial dashboard,,,:/nonexistent:/usr/sbin/nologin groups {GROUPS}"):
    """The end of the KMS boot's log with the upgrade over the running unit."""
    lines = [f"PI-UPGRADE-FROM 0.1.0-1 to 0.1.0-1+1 pid 741 groups {GROUPS}", f"PI-UPGRADE {status}"]
    lines += [f"PI-UPGRADE-LOG {line}" for line in apt]
    lines += [f"PI-UPGRADED {after}", f"PI-UPGRADED-EXE {exe}"]
    lines += [f"PI-UPGRADE-JOURNAL {line}" for line in journal]
    lines += [f"PI-UPGRADE-PURGE {purge}", f"PI-UPGRADE-KEPT {kept}", "PI-END kms 88.0"]
    return "\r\n".join(lines) + "\r\n"


def judge_upgrade(text):
    """check.py upgrade on the log: whether it passed, and its output."""
    return judge_kms_boot(check.upgrade, text)


class TestCheck(unittest.TestCase):
    def test_screen_run(self):
        cases = [
            ("sound", screen_log(), True),
            ("a half period 49 ms long", screen_log((1300,) + (1000,) * 4 + (1049,) + (1000,) * 4), True),
            ("a half period 51 ms long", screen_log((1300,) + (1000,) * 4 + (1051,) + (1000,) * 4), False),
            ("a half period 51 ms short", screen_log((1300,) + (1000,) * 4 + (949,) + (1000,) * 4), False),
            ("too few half periods", screen_log((1300,) + (1000,) * 5), False),
            ("starts low", screen_log(first_level=0), False),
            ("a level set twice", screen_log(levels=[1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0]), False),
            ("exit status 1", screen_log(exit_line="sigterm status 1 after 0.10 s"), False),
            ("exit too late", screen_log(exit_line="sigterm status 0 after 3.50 s"), False),
            ("never exits", screen_log(exit_line="sigterm still-running"), False),
            ("a line on stderr", screen_log(stderr=["QFont: no such font"]), False),
            ("cut short", screen_log().replace("PI-END", ""), False),
        ]
        for name, text, sound in cases:
            with self.subTest(name):
                passed, out = judge(text)
                self.assertEqual(passed, sound, out)

    def test_kms_boot(self):
        no_chip = PIN_LINE.replace("no line named GPIO21 on gpiochip0", "no GPIO chip (/dev/gpiochip*)")
        cases = [
            ("sound", kms_log(), True),
            ("no GPIO chip at all", kms_log(output=tuple(t.replace(PIN_LINE, no_chip) for t in LATE_OUTPUT)), True),
            ("LLVM without /proc/cpuinfo", kms_log(output=LATE_OUTPUT + ("Can't read /proc/cpuinfo: No such file or directory",)), False),
            ("linuxfb taken", kms_log(output=tuple(t.replace("/dev/dri/card0 through eglfs", "/dev/fb0 through linuxfb")
                                                   for t in LATE_OUTPUT)), False),
            ("the card's line missing once", kms_log(output=LATE_OUTPUT[:-3] + (PIN_LINE, LLVMPIPE)), False),
            ("a card without a connected connector",
             kms_log(output=tuple(t.replace(" connected", " disconnected") for t in LATE_OUTPUT)), False),
            # The display driver that comes late.
            ("the driver loaded 5 s after the unit started", kms_log(late="12000000 17000000 status 0"), False),
            ("the driver never loaded", kms_log(late="12000000 0 status 0"), False),
            ("restarted before it was on the screen", kms_log(starts="restarts 3 result success state active"), False),
            ("the start limit hit", kms_log(starts="restarts 4 result start-limit-hit state failed"), False),
            ("a start limit in the journal",
             kms_log(journal=["gui-1280-400-random-dial.service: Failed with result 'start-limit-hit'."]), False),
            ("the card there at once: no wait", kms_log(output=(SCREEN_LINE, PIN_LINE, LLVMPIPE) * 3), False),
            ("a wait said, but not how long it took",
             kms_log(output=(WAITING_LINE,) + (SCREEN_LINE, PIN_LINE, LLVMPIPE) * 3), False),
            ("the click does not close it", kms_log(click="click still-running"), False),
            ("the click ends it with status 1", kms_log(click="click status 1 after 0.31 s"), False),
            ("killed by the system-call filter",
             kms_log(journal=["gui-1280-400-random-dial.service: Main process exited, code=killed, status=31/SYS"]), False),
            ("restarted after SIGTERM", kms_log(ended="status 0 result success state active pid 431"), False),
            ("run as root", kms_log(user="root"), False),
            ("cut short", kms_log().replace("PI-END", ""), False),
            # Its readiness.
            ("ready before its frame was on the screen", kms_log(ready=READY.replace("drawn yes", "drawn no")), False),
            ("ready before the display driver came", kms_log(ready=READY.replace("ready 29000000", "ready 20000000")), False),
            ("never ready", kms_log(ready="state activating drawn yes started 12000000 ready 0 status "), False),
            ("a status text that is not its screen's line", kms_log(ready=READY.replace("Virtual-1", "HDMI-A-1")), False),
            ("the watchdog fired on its own", kms_log(journal=WATCHDOG_JOURNAL[:1]), False),
        ]
        for name, text, sound in cases:
            with self.subTest(name):
                passed, out = judge_kms(text)
                self.assertEqual(passed, sound, out)

    def test_upgrade(self):
        cases = [
            ("sound", upgrade_log(), True),
            ("the unit not running before", "PI-UPGRADE-NOT-RUNNING 70.0 failed\r\n", False),
            ("apt fails", upgrade_log(status="status 100 80.5"), False),
            ("dpkg asks about a conffile", upgrade_log(apt=("Configuration file '/etc/xdg/autostart/x.desktop'",)), False),
            ("the old version still there", upgrade_log(after=f"0.1.0-1 installed pid 843 state active enabled enabled groups {GROUPS}"), False),
            ("not restarted", upgrade_log(after=f"0.1.0-1+1 installed pid 741 state active enabled enabled groups {GROUPS}",
                                          journal=()), False),
            ("stopped, not started again",
             upgrade_log(after=f"0.1.0-1+1 installed pid 0 state inactive enabled enabled groups {GROUPS}",
                         journal=RESTART[:2]), False),
            ("disabled by the upgrade", upgrade_log(after=f"0.1.0-1+1 installed pid 843 state active enabled disabled groups {GROUPS}"), False),
            ("a group lost", upgrade_log(after="0.1.0-1+1 installed pid 843 state active enabled enabled groups _randomdial video"), False),
            ("the replaced binary still running", upgrade_log(exe="/usr/bin/gui_1280_400_random_dial (deleted)"), False),
            ("restarted twice", upgrade_log(journal=RESTART * 2), False),
            ("the purge leaves it running", upgrade_log(purge="status 0 dpkg none unit active process 900 link none"), False),
            ("the purge leaves the enable link",
             upgrade_log(purge="status 0 dpkg none unit inactive process none link "
                               "/etc/systemd/system/multi-user.target.wants/gui-1280-400-random-dial.service"), False),
            ("the purge deletes the user", upgrade_log(kept="none groups id: '_randomdial': no such user"), False),
        ]
        for name, text, sound in cases:
            with self.subTest(name):
                passed, out = judge_upgrade(text)
                self.assertEqual(passed, sound, out)

    def test_kms_boot_on_a_portrait_panel(self):
        def turned(turn):
            return tuple(t.replace("(Virtual-1 connected)", f"(Virtual-1 connected{turn})") for t in LATE_OUTPUT)
        cases = [
            ("turned", "400x1280", turned(", 400x1280: turned 90 degrees"), True),
            ("not turned", "400x1280", LATE_OUTPUT, False),
            ("turned by the user's setting", "400x1280",
             turned(", 400x1280: turned 90 degrees by QT_QPA_EGLFS_ROTATION"), False),
            ("a landscape panel turned", "1280x400", turned(", 1280x400: turned 90 degrees"), False),
        ]
        for name, mode, output, sound in cases:
            with self.subTest(name):
                # The unit's status text is its first start's line, turned or not.
                ready = READY.partition(" status ")[0] + " status " + output[1].partition(": ")[2]
                passed, out = judge_kms(kms_log(output=output, ready=ready), mode)
                self.assertEqual(passed, sound, out)

    def test_kms_boot_with_the_watchdog(self):
        one_more_start = LATE_OUTPUT + (SCREEN_LINE, PIN_LINE, LLVMPIPE)

        def log(lines=WATCHDOG_LINES, journal=WATCHDOG_JOURNAL):
            return kms_log(output=one_more_start, journal=journal, watchdog=lines)

        thawed = WATCHDOG_LINES[1]
        cases = [
            ("sound", log(), True),
            ("not stopped", kms_log(), False),
            ("no watchdog", log([WATCHDOG_LINES[0].replace("10s", "0")] + WATCHDOG_LINES[1:]), False),
            ("back before the watchdog's period", log([WATCHDOG_LINES[0], thawed.replace("70.5", "58.0")]
                                                      + WATCHDOG_LINES[2:]), False),
            ("back too late", log([WATCHDOG_LINES[0], thawed.replace("70.5", "90.0")] + WATCHDOG_LINES[2:]), False),
            ("never back", log([WATCHDOG_LINES[0], "PI-NOT-THAWED 113.0 deactivating pid 420"]), False),
            ("no restart counted", log([WATCHDOG_LINES[0], thawed.replace("restarts 2", "restarts 1")]
                                       + WATCHDOG_LINES[2:]), False),
            ("ended, but not by the watchdog", log(journal=WATCHDOG_JOURNAL[1:3]), False),
            ("no frame after the restart", log(WATCHDOG_LINES[:2]), False),
        ]
        for name, text, sound in cases:
            with self.subTest(name):
                passed, out = judge_kms(text, watchdog=True)
                self.assertEqual(passed, sound, out)

    def test_gpioinfo_holder(self):
        cases = [
            ('line 21: "GPIO21" "gui_1280_400_random_dial" output active-high [used]', True),  # libgpiod 1.x
            ('line 21: "GPIO21" output consumer="gui_1280_400_random_dial"', True),  # 2.x
            ('line 21: "GPIO21" input consumer="gui_1280_400_random_dial"', False),
            ('line 21: "GPIO21" output consumer="gpioset"', False),
            ('line 21: "GPIO21" "gpioset" output active-high [used]', False),
            ('line 21: "GPIO21" unused input active-high', False),
            ("", False),
        ]
        for line, held in cases:
            with self.subTest(line=line):
                self.assertEqual(check.held_by_dashboard(line.split()), held)

    def test_guest_reports_are_declared(self):
        scripts = [os.path.join(ROOT, "pi", name)
                   for name in ("guest.sh", "toggler-init", "dashboard-init", "install-check", "pi_screen.cpp")]
        out = io.StringIO()
        check.failed = False
        with contextlib.redirect_stdout(out):
            check.declared(scripts)
        self.assertFalse(check.failed, out.getvalue())


if __name__ == "__main__":
    unittest.main()
