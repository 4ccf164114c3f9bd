# QEMU's virt board as virt-kms (the same screen, tablet, disk, guest time
# and boot), with one Cortex-A53 (a Pi 3B's and Zero 2's core) and Debian's
# arm64 kernel: the 64-bit KMS board, for the arm64 programs under the
# console unit as shipped (eglfs). Sourced by load_board (pi/board.sh).

# shellcheck source=pi/boards/virt-kms.sh
. "$(dirname "${BASH_SOURCE[0]}")/virt-kms.sh"

BOARD_TITLE="QEMU virt (Cortex-A53) with a virtio-gpu screen"
BOARD_ARCH=arm64
BOARD_QEMU=(qemu-system-aarch64 -M virt -cpu cortex-a53 -m 1G -smp 1 -nic none
    -global virtio-mmio.force-legacy=false)
# Its vmlinuz is the plain Image (signed for EFI), which QEMU boots as it is.
BOARD_KERNEL_FLAVOUR=arm64
# Its screen is a bar panel as most are cut, portrait (preferred mode
# 400 x 1280): the dashboard turns the picture itself, and the checks read the
# turned screenshots and click where the user sees Close. Its armhf sibling
# keeps the landscape screen, so that both ways are proven on every run.
BOARD_SCREEN=(-device virtio-gpu-device,xres=400,yres=1280)
BOARD_SCREEN_MODE=400x1280
BOARD_INSTALL_QEMU=("${BOARD_SCREEN[@]}" "${BOARD_TABLET[@]}")
# The watchdog's proof runs on the 32-bit board's boot alone.
BOARD_WATCHDOG_SUITE=
