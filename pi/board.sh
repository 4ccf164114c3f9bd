# Sourced by the scripts of the emulated Raspberry Pis (with pi/sysroot.sh):
# the board's kernel and busybox, from Debian's packages.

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
