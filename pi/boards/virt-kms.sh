# QEMU's virt machine (one Cortex-A15, 1 GB) with a virtio-gpu screen: a
# board with a KMS display, for the armhf programs under the console unit as
# shipped (eglfs). No Pi has it; it stands in for a Pi's vc4 display, which
# QEMU does not emulate. Sourced by load_board (pi/board.sh).

BOARD_TITLE="QEMU virt with a virtio-gpu screen"
BOARD_ARCH=armhf
# Without -nic none QEMU wants its virtio network card's boot ROM
# (efi-virtio.rom) and does not start; virtio-gpu binds only as a modern
# (non-legacy) virtio-mmio device.
BOARD_QEMU=(qemu-system-arm -M virt -cpu cortex-a15 -m 1G -smp 1 -nic none
    -global virtio-mmio.force-legacy=false)
# Debian's armmp kernel; QEMU makes the device tree.
BOARD_KERNEL_FLAVOUR=armmp
BOARD_DTB=
BOARD_CONSOLE=ttyAMA0
BOARD_CONSOLE_PORT=0
# PSCI powers it off.
BOARD_POWEROFF_MODULES=()
# The screen: a 1280 x 400 virtio-gpu, one DRM card with one connector.
# udev loads its driver by modalias (virtio_gpu and the DRM helpers it needs);
# the initramfs brings virtio_mmio, which finds it.
BOARD_SCREEN=(-device virtio-gpu-device,xres=1280,yres=400)
BOARD_SCREEN_MODE=1280x400
BOARD_SCREEN_MODULES=()
# A tablet for clicks: udev loads virtio_input and evdev by modalias.
BOARD_TABLET=(-device virtio-tablet-device)
BOARD_TABLET_MODULES=()
# Guest time as on the Pi 2B: 500 million instructions a second.
BOARD_ICOUNT_SHIFT=1
BOARD_PARK_CORES=
# Nothing for scripts/test-board; scripts/test-pi-install boots its SD card.
BOARD_PROOFS=()
# The SD card's boots scripts/test-pi-install runs on it (pi/install-check's
# stages), with the screen and the tablet, and the card as its root disk, on
# virtio.
BOARD_INSTALL_STAGES=(kms)
# The suite whose boot also stops the dashboard (SIGSTOP) for the unit's
# watchdog to bring back (pi/install-check's pi.watchdog=1): one boot of
# the KMS boards', not each.
BOARD_WATCHDOG_SUITE=bookworm
BOARD_INSTALL_QEMU=("${BOARD_SCREEN[@]}" "${BOARD_TABLET[@]}")
board_disk() { printf '%s\n' -drive "if=none,format=raw,file=$1,id=root" -device virtio-blk-device,drive=root; }
