# Sourced by the scripts of the emulated boards (with pi/sysroot.sh): a
# board's description, its kernel and busybox from Debian's packages, and
# the one function that boots any board.

. "$(dirname "${BASH_SOURCE[0]}")/downloads.sh"

# load_board NAME: the description pi/boards/NAME.sh, as BOARD_* variables
# (what each means: pi/boards/raspi2b.sh).
load_board() {
    local description
    description="$(dirname "${BASH_SOURCE[0]}")/boards/$1.sh"
    if [ -z "$1" ] || [ ! -f "$description" ]; then
        echo "no emulated board '$1'; the boards: $(cd "$(dirname "$description")" && ls | sed 's/\.sh$//' | paste -sd' ')" >&2
        return 1
    fi
    BOARD=$1
    # shellcheck disable=SC1090
    . "$description"
}

# board_tree: unpacks the board's kernel (what linux-image-FLAVOUR:ARCH
# currently stands for), with its modules and device trees, and
# busybox-static:ARCH into the downloads' directory, once per kernel
# version, and prints that directory.
board_tree() {
    local kernel_pkg tree specs spec
    kernel_pkg=$(kernel_package "$BOARD_ARCH" "$BOARD_KERNEL_FLAVOUR")
    [ -n "$kernel_pkg" ] || { echo "no linux-image-$BOARD_KERNEL_FLAVOUR:$BOARD_ARCH in the package index" >&2; return 1; }
    tree=$CROSS_DOWNLOADS/board-${kernel_pkg%%:*}
    if [ ! -f "$tree/.complete" ]; then
        specs=$(candidate "$kernel_pkg" "busybox-static:$BOARD_ARCH") || return 1
        # shellcheck disable=SC2086
        download_debs $specs || return 1
        rm -rf "$tree" && mkdir -p "$tree" || return 1
        for spec in $specs; do
            dpkg-deb -x "$(downloaded_deb "$spec")" "$tree" || return 1
        done
        touch "$tree/.complete"
    fi
    echo "$tree"
}

# suite_board_tree SUITE: board_tree of Debian SUITE's packages, whatever
# suite this machine runs (in SUITE's root otherwise: in_suite, from
# scripts/lib/suite-root.sh); prints the directory.
suite_board_tree() {
    in_suite "$1" bash -c '. scripts/lib/packages.sh && . pi/sysroot.sh && . pi/board.sh && load_board "$0" &&
        cross_arch "$BOARD_ARCH" && enable_downloads "$BOARD_ARCH" && board_tree' "$BOARD"
}

# board_kernel TREE, board_dtb TREE: the kernel and the device tree in it.
board_kernel() { ls "$1"/boot/vmlinuz-*; }
board_dtb() { find "$1/usr/lib" -name "$BOARD_DTB" | head -1; }

# boot_board KERNEL DTB INITRD LOG TIMEOUT_S TIME KERNEL_ARGS [QEMU_ARG...]:
# boots the board with its console in LOG and QEMU's monitor (QMP) on LOG's
# name with .qmp, and waits up to TIMEOUT_S for it to power off. TIME is
#   host   every core, the host's clock;
#   guest  the kernel on one core, the others, if any, parked by the guest
#          (BOARD_PARK_CORES), and guest time following the instructions
#          run (BOARD_ICOUNT_SHIFT); boards without that shift cannot.
# DTB may be empty where QEMU makes the device tree.
boot_board() {
    local kernel=$1 dtb=$2 initrd=$3 log=$4 timeout_s=$5 time=$6 append=$7 serial=() i
    shift 7
    local qemu=("${BOARD_QEMU[@]}")
    if [ "$time" = guest ]; then
        [ -n "$BOARD_ICOUNT_SHIFT" ] ||
            { echo "the $BOARD_TITLE cannot run in guest time" >&2; return 1; }
        qemu+=(-icount "shift=$BOARD_ICOUNT_SHIFT")
        append="maxcpus=1 $append"
    fi
    [ -z "$dtb" ] || qemu+=(-dtb "$dtb")
    for ((i = 0; i < BOARD_CONSOLE_PORT; i++)); do serial+=(-serial null); done
    rm -f "$log" "${log%.log}.qmp"
    timeout "$timeout_s" "${qemu[@]}" -kernel "$kernel" -initrd "$initrd" \
        -append "console=$BOARD_CONSOLE panic=1 $append" \
        "${serial[@]}" -serial "file:$log" -qmp "unix:${log%.log}.qmp,server=on,wait=off" \
        -display none -no-reboot "$@" </dev/null
}

# The host's side of the boots with the dashboard on the screen: pi_screen
# (pi/pi_screen.cpp), built for the host.
PI_SCREEN=build/pi-host/pi/pi_screen
build_pi_screen() {
    cmake -S . -B build/pi-host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null &&
        cmake --build build/pi-host --target pi_screen >/dev/null
}

# watched_boot DIR KERNEL DTB INITRD TIMEOUT_S KERNEL_ARGS [QEMU_ARG...]:
# boot_board in guest time with its console in DIR.log, while pi_screen
# answers the guest's requests for screenshots (into DIR) and clicks; QEMU's
# and pi_screen's own output in DIR/qemu.log and DIR/driver.log.
watched_boot() {
    local dir=$1 status=0 driver
    shift
    rm -rf "$dir" && mkdir -p "$dir" || return 1
    "$PI_SCREEN" drive "$dir.qmp" "$dir.log" "$dir" >"$dir/driver.log" 2>&1 &
    driver=$!
    boot_board "$1" "$2" "$3" "$dir.log" "$4" guest "${@:5}" >"$dir/qemu.log" 2>&1 || status=$?
    # Once the board is off there is nothing left to answer.
    kill $driver 2>/dev/null || true
    wait $driver || true
    return $status
}
