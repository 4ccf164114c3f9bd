#!/usr/bin/python3
"""The host's side of a boot of the emulated Raspberry Pi's image.

    install-driver.py QMP_SOCKET CONSOLE_LOG DIR

Follows the board's console and answers the test harness's markers through
QEMU's monitor (QMP): "PI-SHOT NAME" saves a screenshot as DIR/NAME.ppm;
"PI-CLICK pushButton_2" clicks the middle of the Close button with the
emulated USB tablet. Ends at PI-END or when QEMU goes.
"""
import json
import os
import socket
import sys
import time

from screen import BUTTONS

WIDTH, HEIGHT = 1280, 400


class Qmp:
    def __init__(self, path):
        deadline = time.monotonic() + 60
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(path)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        self.file = self.sock.makefile("rw")
        self.file.readline()  # greeting
        self.command("qmp_capabilities")

    def command(self, name, **arguments):
        self.file.write(json.dumps({"execute": name, "arguments": arguments}) + "\n")
        self.file.flush()
        while True:
            line = self.file.readline()
            if not line:
                raise ConnectionError("QEMU's monitor went away")
            reply = json.loads(line)
            if "return" in reply or "error" in reply:
                return reply


def click(qmp, x, y):
    """A left click; the tablet's axes run 0 .. 0x7fff over the screen."""
    def axis(pixel, pixels):
        return (2 * pixel + 1) * 0x8000 // (2 * pixels)

    qmp.command("input-send-event", events=[
        {"type": "abs", "data": {"axis": "x", "value": axis(x, WIDTH)}},
        {"type": "abs", "data": {"axis": "y", "value": axis(y, HEIGHT)}}])
    time.sleep(0.1)
    for down in (True, False):
        qmp.command("input-send-event", events=[
            {"type": "btn", "data": {"down": down, "button": "left"}}])
        time.sleep(0.1)


def main(socket_path, log_path, out_dir):
    qmp = Qmp(socket_path)
    pending = b""
    with open(log_path, "rb") as log:
        while True:
            chunk = log.read()
            if not chunk:
                time.sleep(0.05)
                continue
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                words = raw.decode(errors="replace").strip().split()
                if len(words) >= 2 and words[0] == "PI-SHOT":
                    shot = os.path.join(out_dir, words[1] + ".ppm")
                    qmp.command("screendump", filename=os.path.abspath(shot))
                    print("screenshot", shot, flush=True)
                elif len(words) >= 2 and words[0] == "PI-CLICK" and words[1] == "pushButton_2":
                    x0, y0, x1, y1 = BUTTONS["pushButton_2 (关闭)"]
                    click(qmp, (x0 + x1) // 2, (y0 + y1) // 2)
                    print("clicked Close at", (x0 + x1) // 2, (y0 + y1) // 2, flush=True)
                elif words and words[0] == "PI-END":
                    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(*sys.argv[1:]))
    except (ConnectionError, OSError) as error:
        print("install-driver:", error, flush=True)
        sys.exit(1)
