# The emulated Raspberry Pi 2B (BCM2836, four Cortex-A7 cores, 1 GB), for the
# armhf programs. Sourced by load_board (pi/board.sh).

BOARD_TITLE="Raspberry Pi 2B"
# The Debian architecture of its programs and packages.
BOARD_ARCH=armhf
# The emulator, machine, memory and cores.
BOARD_QEMU=(qemu-system-arm -M raspi2b -m 1G -smp 4)
# Debian's kernel (linux-image-FLAVOUR) and the device tree of its package.
BOARD_KERNEL_FLAVOUR=armmp
BOARD_DTB=bcm2836-rpi-2-b.dtb
# The kernel's console, and which of QEMU's serial ports (from 0) it is.
BOARD_CONSOLE=ttyAMA0
BOARD_CONSOLE_PORT=0
# Kernel modules, in load order: what lets poweroff -f end the emulator
# (the watchdog), and what the emulated USB tablet needs.
BOARD_POWEROFF_MODULES=(bcm2835_wdt)
BOARD_TABLET=(-device usb-tablet)
BOARD_TABLET_MODULES=(roles udc-core usbcore dwc2 hid usbhid hid-generic evdev)
# The screen: QEMU's framebuffer at 1280 x 400 x 32, and the modules it
# needs (none: the kernel's simple-framebuffer driver is built in).
BOARD_SCREEN=(-global bcm2835-fb.xres=1280 -global bcm2835-fb.yres=400
    -global bcm2835-fb.bpp=32 -global bcm2835-fb.pixo=0)
BOARD_SCREEN_MODULES=()
# Guest time, in the boots on one core: -icount shift=1 is 2 ns of guest time
# an instruction, 500 million a second, about what a Pi 2B's Cortex-A7 at
# 900 MHz executes. Guest time then follows the instructions run, not the
# host's load, so timings read inside the guest are the same on a busy host
# as on an idle one.
BOARD_ICOUNT_SHIFT=1
# On one core (maxcpus=1) the other three still spin in QEMU's boot stub,
# which under -icount would keep the board from ever idling: the guest parks
# them with this script (none on a board of one core).
BOARD_PARK_CORES=pi/park-cores
# What scripts/test-board proves on it.
BOARD_PROOFS=(toggler screen click)
# The SD card's boots scripts/test-pi-install runs on it (pi/install-check's
# stages), what they add to QEMU's options (the screen; not the tablet: a
# click from it hangs this board booted from the SD card), and the card as
# its root disk (board_disk IMAGE prints QEMU's options, one a line).
BOARD_INSTALL_STAGES=(installed purged)
BOARD_INSTALL_QEMU=("${BOARD_SCREEN[@]}")
board_disk() { printf '%s\n' -drive "if=sd,format=raw,file=$1"; }

# board_screen_dtb DTB OUT: the device tree with the framebuffer that QEMU
# scans out, as a simple-framebuffer: Debian's kernel has no driver that
# asks the firmware for one. With -m 1G QEMU puts it 1 MiB above the start
# of video memory, which the kernel is told is not RAM.
board_screen_dtb() {
    local node=/framebuffer@3c100000
    cp "$1" "$2" &&
        fdtput -c "$2" $node &&
        fdtput -t s "$2" $node compatible simple-framebuffer &&
        fdtput -t x "$2" $node reg 3c100000 1f4000 &&
        fdtput -t u "$2" $node width 1280 &&
        fdtput -t u "$2" $node height 400 &&
        fdtput -t u "$2" $node stride 5120 &&
        fdtput -t s "$2" $node format x8r8g8b8 &&
        fdtput -t s "$2" $node status okay
}
