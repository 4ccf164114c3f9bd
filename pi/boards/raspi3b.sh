# The emulated Raspberry Pi 3B (BCM2837, four Cortex-A53 cores, 1 GB), for
# the arm64 programs. Sourced by load_board (pi/board.sh).

BOARD_TITLE="Raspberry Pi 3B"
BOARD_ARCH=arm64
BOARD_QEMU=(qemu-system-aarch64 -M raspi3b -m 1G)
# Debian's arm64 vmlinuz is the plain Image (signed for EFI), which QEMU
# boots as it is.
BOARD_KERNEL_FLAVOUR=arm64
BOARD_DTB=bcm2837-rpi-3-b.dtb
# The Pi 3B's device tree gives the PL011 to Bluetooth and the header's
# serial port, the console, to the mini UART (ttyS1): QEMU's second serial
# port.
BOARD_CONSOLE=ttyS1,115200
BOARD_CONSOLE_PORT=1
BOARD_POWEROFF_MODULES=(bcm2835_wdt)
# No screen, tablet or guest time (its spare cores are not parked): only
# the pin toggler's proof, on all four cores in the host's time.
BOARD_TABLET=()
BOARD_TABLET_MODULES=()
BOARD_SCREEN=()
BOARD_SCREEN_MODULES=()
BOARD_ICOUNT_SHIFT=
BOARD_PARK_CORES=
BOARD_PROOFS=(toggler)
