# Sourced by the scripts of the emulated Raspberry Pis (with pi/sysroot.sh):
# the board's kernel and busybox, from Debian's packages, and the emulated
# Raspberry Pi 2B with its framebuffer, for running the dashboard on it.

# board_tree WORK ARCH FLAVOUR: unpacks the kernel that linux-image-FLAVOUR:ARCH
# currently stands for, with its modules and device trees, and
# busybox-static:ARCH into WORK/board-<kernel package>, once per kernel
# version, and prints that directory.
board_tree() {
    local work=$1 arch=$2 flavour=$3 kernel_pkg board specs spec
    kernel_pkg=$(apt-cache depends "linux-image-$flavour:$arch" |
        sed -n 's/ *Depends: \(linux-image-[0-9][^ ]*\)/\1/p' | head -1)
    [ -n "$kernel_pkg" ] || { echo "no linux-image-$flavour:$arch in the package index" >&2; return 1; }
    board=$work/board-${kernel_pkg%%:*}
    if [ ! -f "$board/.complete" ]; then
        specs=$(candidate "$kernel_pkg" "busybox-static:$arch") || return 1
        # shellcheck disable=SC2086
        download_debs $specs || return 1
        rm -rf "$board" && mkdir -p "$board" || return 1
        for spec in $specs; do
            dpkg-deb -x "$(downloaded_deb "$spec")" "$board" || return 1
        done
        touch "$board/.complete"
    fi
    echo "$board"
}

# Instructions a second of the emulated core: -icount shift=1 is 2 ns of
# guest time an instruction, 500 million a second, about what a Pi 2B's
# Cortex-A7 at 900 MHz executes. Guest time then follows the instructions
# run, not the host's load, so timings read inside the guest are the same on
# a busy host as on an idle one.
PI_ICOUNT_SHIFT=1

# framebuffer_dtb DTB OUT: the board's device tree with the framebuffer that
# QEMU's raspi2b scans out (set to 1280 x 400 x 32 by boot_dashboard), as a
# simple-framebuffer: Debian's kernel has no driver that asks the firmware
# for one. With -m 1G QEMU puts it 1 MiB above the start of video memory,
# which the kernel is told is not RAM.
framebuffer_dtb() {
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

# boot_dashboard KERNEL DTB INITRAMFS LOG TIMEOUT_S KERNEL_ARGS [QEMU_ARG...]:
# boots the board on one core (the others are parked by the guest's init)
# with its console in LOG and QEMU's monitor (QMP) on LOG's name with .qmp,
# and waits for it to power off.
boot_dashboard() {
    local kernel=$1 dtb=$2 initramfs=$3 log=$4 timeout_s=$5 append=$6
    shift 6
    rm -f "$log" "${log%.log}.qmp"
    timeout "$timeout_s" qemu-system-arm -M raspi2b -m 1G -smp 4 -icount shift=$PI_ICOUNT_SHIFT \
        -global bcm2835-fb.xres=1280 -global bcm2835-fb.yres=400 \
        -global bcm2835-fb.bpp=32 -global bcm2835-fb.pixo=0 \
        -kernel "$kernel" -dtb "$dtb" -initrd "$initramfs" \
        -append "console=ttyAMA0 rdinit=/init panic=1 maxcpus=1 $append" \
        -serial "file:$log" -qmp "unix:${log%.log}.qmp,server=on,wait=off" \
        -display none -no-reboot "$@" </dev/null
}
