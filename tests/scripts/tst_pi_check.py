#!/usr/bin/python3
"""pi/check.py judges the emulated boards' console logs: a fault in pin 40's
wave, the dashboard's exit or its stderr fails it, a sound log passes, and
every report line the guest's scripts write is declared."""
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
